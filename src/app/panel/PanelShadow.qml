import QtQuick

// A soft shadow around `target` (a rounded rectangle with corners of `radius`), `spread` px wide:
// one-pixel rings outside its edge that fade outwards, so that the inside of the target, drawn
// over it, is never darkened.
Item {
    id: shadow
    required property Item target
    property int spread: 12
    property real radius: 0
    // The darkness of the ring next to the edge.
    property real strength: 0.28

    anchors.fill: parent

    Repeater {
        model: shadow.spread
        Rectangle {
            required property int index
            readonly property int out: index + 1
            x: shadow.target.x - out
            y: shadow.target.y - out
            width: shadow.target.width + 2 * out
            height: shadow.target.height + 2 * out
            radius: shadow.radius + out
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(0, 0, 0,
                                  shadow.strength * Math.pow(1 - index / shadow.spread, 2))
        }
    }
}
