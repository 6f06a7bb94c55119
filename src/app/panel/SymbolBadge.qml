import QtQuick
import Skelvane.Theme

// A symbol on a filled circle; hidden from accessibility (its block says what it means).
Rectangle {
    property string symbol
    property color fill
    property int size: 32
    property color foreground: "white"

    width: size
    height: size
    radius: size / 2
    color: fill
    Accessible.ignored: true
    SymbolText {
        anchors.centerIn: parent
        // The icon font's glyphs sit in a padded square: a larger size draws the symbol at about
        // the height the system font's symbol would have at 46 % of the badge.
        font.pixelSize: Math.round(parent.size * 0.6)
        color: parent.foreground
        symbol: parent.symbol
    }
}
