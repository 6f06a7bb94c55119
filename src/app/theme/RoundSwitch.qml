import QtQuick
import Skelvane.Theme
import QtQuick.Templates as T

// The one switch of every view: a rounded track with a round white knob, the accent colour when
// on. Off, the track is a tint of the primary colour with a ring, so that it stands out from the
// light and the dark backgrounds alike. 34 × 20 unless its user sizes it (the panel's is 26 × 15).
T.Switch {
    id: control
    implicitWidth: 34
    implicitHeight: 20
    padding: 0
    spacing: 0
    focusPolicy: Qt.StrongFocus

    indicator: Rectangle {
        width: control.width
        height: control.height
        radius: height / 2
        opacity: control.enabled ? 1 : 0.5
        color: control.checked ? Colors.accent : Style.tint(Colors.dark ? 0.24 : 0.1)
        border.width: control.visualFocus ? 2 : 1
        border.color: control.visualFocus ? Colors.accent
                    : control.checked ? "transparent" : Style.tint(Colors.dark ? 0.32 : 0.16)

        Rectangle {
            x: control.checked ? parent.width - width - 1 : 1
            y: 1
            width: parent.height - 2
            height: width
            radius: width / 2
            color: "white"
            border.width: 0.5
            border.color: Qt.rgba(0, 0, 0, 0.12)
        }
    }
}
