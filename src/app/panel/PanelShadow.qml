pragma ComponentBehavior: Bound
import QtQuick

// A soft shadow around `target` (a rounded rectangle with corners of `radius`), `spread` px wide:
// one-pixel rings outside its edge that fade outwards, so that the inside of the target, drawn
// over it, is never darkened.
Item {
    id: rings
    required property Item target
    property int spread: 12
    property real radius: 0
    // The darkness of the ring next to the edge.
    property real strength: 0.28

    anchors.fill: parent

    Repeater {
        model: rings.spread
        Rectangle {
            id: ring
            required property int index
            readonly property int out: index + 1
            x: rings.target.x - ring.out
            y: rings.target.y - ring.out
            width: rings.target.width + 2 * ring.out
            height: rings.target.height + 2 * ring.out
            radius: rings.radius + ring.out
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(0, 0, 0,
                                  rings.strength * Math.pow(1 - ring.index / rings.spread, 2))
        }
    }
}
