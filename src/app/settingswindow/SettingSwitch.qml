import QtQuick
import QtQuick.Controls.Fusion

// A switch that shows the stored value and passes the user's flip on.
Switch {
    id: control
    property bool on
    signal flipped(bool on)
    onToggled: flipped(checked)
    Binding on checked {
        value: control.on
    }
}
