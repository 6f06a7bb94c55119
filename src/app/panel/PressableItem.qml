import QtQuick
import Skelvane.Theme

// A control of the panel that a click or the keyboard presses: Tab and the arrow keys reach it
// and mark it with a ring, and Return, Enter or Space press it, as a click does. The ring
// reaches `markInset` px beyond the control on the left and right, as far as its highlight.
Item {
    id: control
    property real markInset: 0
    property real markRadius: 6

    // A click, or Return, Enter or Space while the keyboard is on it.
    signal activated()

    activeFocusOnTab: true
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                || event.key === Qt.Key_Space) {
            event.accepted = true
            control.activated()
        }
    }

    Rectangle {
        objectName: "focusMark"
        z: 1
        x: -control.markInset
        width: control.width + 2 * control.markInset
        height: control.height
        visible: control.activeFocus
        radius: control.markRadius
        color: "transparent"
        border.width: 2
        border.color: Colors.accent
    }
}
