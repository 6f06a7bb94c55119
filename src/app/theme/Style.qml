pragma Singleton
import QtQuick
import Skelvane.Theme

// The views' shared look: tints of the primary colour, the tone colours by name, and the type
// scale every text and symbol of the views takes its size from (one point of the design is one
// pixel).
QtObject {
    function tint(opacity: real): color {
        return Qt.rgba(Colors.primary.r, Colors.primary.g, Colors.primary.b, opacity)
    }
    // good, slow, down or idle
    function tone(name: string): color {
        return name === "good" ? Colors.good : name === "slow" ? Colors.slow
             : name === "down" ? Colors.down : Colors.idle
    }

    // Texts, from the smallest: chart axes, a figure's label, the weekday letters
    readonly property font caption: Qt.font({ pixelSize: 10 })
    // a row's second line, small buttons, tab titles, hints
    readonly property font footnote: Qt.font({ pixelSize: 11 })
    // the title of a panel section
    readonly property font section: Qt.font({ pixelSize: 11, weight: Font.DemiBold })
    // explanations, facts, messages, the panel's fields
    readonly property font callout: Qt.font({ pixelSize: 12 })
    // a small heading: the date picker's month
    readonly property font subheading: Qt.font({ pixelSize: 12, weight: Font.DemiBold })
    // rows, labels and a window's own text
    readonly property font body: Qt.font({ pixelSize: 13 })
    // a group's title, a figure in a row
    readonly property font heading: Qt.font({ pixelSize: 13, weight: Font.DemiBold })
    // the title line at the top of a panel page
    readonly property font pageTitle: Qt.font({ pixelSize: 13, bold: true })
    // the one prominent button of a window
    readonly property font prominentButton: Qt.font({ pixelSize: 14 })
    // what a page is about: the status headline, an incident's title
    readonly property font title: Qt.font({ pixelSize: 15, weight: Font.DemiBold })
    // a large figure: the downtime of the last days
    readonly property font figure: Qt.font({ pixelSize: 20, weight: Font.DemiBold })
    // a window's greeting
    readonly property font largeTitle: Qt.font({ pixelSize: 26, bold: true })

    // Symbols (SymbolText's font.pixelSize), from the smallest: inside a settings row's tile
    readonly property int tileSymbol: 14
    // the info button beside a setting
    readonly property int infoSymbol: 15
    // chevrons and the back arrow
    readonly property int chevronSymbol: 16
    // a state mark at the end of a row
    readonly property int markSymbol: 18
    // a settings tab's icon
    readonly property int tabSymbol: 22
    // a feature's symbol in the welcome window
    readonly property int featureSymbol: 26
}
