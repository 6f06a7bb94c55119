import QtQuick
import Skelvane.Theme

// A permission's icon: the symbol in white on a 24-point rounded square of the row's colour,
// shaded from lighter at the top.
Rectangle {
    id: settingsIcon
    property string symbol
    property color tone
    width: 24
    height: 24
    radius: 6
    gradient: Gradient {
        GradientStop { position: 0; color: Qt.lighter(settingsIcon.tone, 1.15) }
        GradientStop { position: 1; color: settingsIcon.tone }
    }
    Accessible.ignored: true
    SymbolText {
        anchors.centerIn: parent
        font.pixelSize: Style.tileSymbol
        symbol: parent.symbol
        color: "white"
    }
}
