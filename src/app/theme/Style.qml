pragma Singleton
import QtQuick
import Skelvane.Theme

// The views' shared look: tints of the primary colour, the tone colours by name and the three
// row fonts (section 11 semibold, row 13, row detail 11).
QtObject {
    function tint(opacity: real): color {
        return Qt.rgba(Colors.primary.r, Colors.primary.g, Colors.primary.b, opacity)
    }
    // good, slow, down or idle
    function tone(name: string): color {
        return name === "good" ? Colors.good : name === "slow" ? Colors.slow
             : name === "down" ? Colors.down : Colors.idle
    }
    readonly property font section: Qt.font({ pixelSize: 11, weight: Font.DemiBold })
    readonly property font row: Qt.font({ pixelSize: 13 })
    readonly property font rowDetail: Qt.font({ pixelSize: 11 })
}
