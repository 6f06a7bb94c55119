import QtQuick
import Skelvane.Theme

// The mark of the control the keyboard's focus is on: an accent ring just outside the item it is
// placed in (a control's background), a pixel clear of it so that it shows on an accent fill too,
// shown while `shown` holds (the control's `visualFocus`, so a click alone does not show it).
Rectangle {
    property bool shown
    anchors.fill: parent
    anchors.margins: -3
    visible: shown
    color: "transparent"
    border.width: 2
    border.color: Colors.accent
}
