import QtQuick
import Skelvane.Theme

// A symbol by name ("wifi", "chevron.left"), drawn from the icon font at the text's pixel size.
Text {
    property string symbol
    font.family: Symbols.fontFamily
    text: Symbols.glyph(symbol)
}
