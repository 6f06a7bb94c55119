import QtQuick
import Skelvane.Theme

// A status line under a row: green for success, orange for a problem; wraps, never cut short.
Text {
    property bool isError: false
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font: Style.callout
    color: isError ? Colors.slow : Colors.good
    Accessible.role: isError ? Accessible.StaticText : Accessible.NoRole
}
