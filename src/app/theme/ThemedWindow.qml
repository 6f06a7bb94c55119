import QtQuick
import Skelvane.Theme
// The windows' files import the Fusion style; the panel's keep Basic (why: PanelView.qml).
import QtQuick.Controls.Fusion

// A window of the settings kind: the controls drawn in the theme's colours, text in the body size.
ApplicationWindow {
    font: Style.body
    palette.window: Colors.windowBackground
    palette.windowText: Colors.primary
    palette.text: Colors.primary
    palette.base: Colors.controlBackground
    palette.alternateBase: Colors.windowBackground
    palette.button: Colors.controlBackground
    palette.buttonText: Colors.primary
    palette.highlight: Colors.accent
    palette.highlightedText: "white"
    palette.placeholderText: Colors.secondary
    palette.toolTipBase: Colors.controlBackground
    palette.toolTipText: Colors.primary
}
