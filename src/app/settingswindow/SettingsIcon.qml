import QtQuick
import Skelvane.Theme

// A permission's icon: the symbol in white on a 24-point rounded square of the row's colour,
// shaded from lighter at the top.
Rectangle {
    property string symbol
    property color tone
    width: 24
    height: 24
    radius: 6
    gradient: Gradient {
        GradientStop { position: 0; color: Qt.lighter(tone, 1.15) }
        GradientStop { position: 1; color: tone }
    }
    Accessible.ignored: true
    Text {
        anchors.centerIn: parent
        font.family: Symbols.fontFamily
        font.pixelSize: 14
        text: Symbols.glyph(parent.symbol)
        color: "white"
    }
}
