import QtQuick
import Skelvane.Theme

// The theme's switch showing a stored value; it passes the user's flip on.
RoundSwitch {
    id: control
    property bool on
    signal flipped(bool on)
    onToggled: {
        flipped(checked);
        // A flip that was not stored leaves the switch showing the value in use.
        checked = control.on;
    }
    Binding on checked {
        value: control.on
    }
    // Outside the track: the switch's own focus edge is lost on the accent of a switch that is on.
    FocusRing {
        shown: control.visualFocus
        radius: height / 2
    }
}
