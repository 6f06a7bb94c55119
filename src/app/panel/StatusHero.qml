import QtQuick
import Skelvane.Theme
import Skelvane.Panel

// The live status: the badge, the headline and the network under it, then the live figures or
// the sentence that explains why there are none.
Column {
    id: statusHero
    required property PanelOverview overview

    spacing: 10
    Accessible.role: Accessible.StaticText
    // What the block says, the empty parts left out.
    readonly property var spokenParts: [overview.headline, overview.subtitle,
                                        overview.showsFigures ? "" : overview.detail]
    Accessible.name: spokenParts.filter(t => t).join(", ")

    Row {
        width: parent.width
        spacing: 10
        SymbolBadge {
            anchors.verticalCenter: parent.verticalCenter
            size: 32
            symbol: statusHero.overview.badgeSymbol
            fill: Style.tone(statusHero.overview.tone)
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 42
            spacing: 1
            Text {
                width: parent.width
                text: statusHero.overview.headline
                font: Style.title
                color: Colors.primary
                wrapMode: Text.Wrap
            }
            Text {
                width: parent.width
                visible: statusHero.overview.subtitle !== ""
                text: statusHero.overview.subtitle
                // The network's name comes from the network: never markup.
                textFormat: Text.PlainText
                font: Style.footnote
                color: Colors.secondary
                elide: Text.ElideMiddle
            }
        }
    }
    // The figures or the sentence, in a block as tall as the taller of the figures and two
    // lines, so that the rows below stay under the pointer when the state flips (a click on
    // "Pause monitoring", an outage beginning).
    Item {
        width: parent.width
        readonly property real lineHeight: detailText.implicitHeight
                                           / Math.max(1, detailText.lineCount)
        implicitHeight: Math.max(metrics.implicitHeight, 2 * lineHeight,
                                 detailText.visible ? detailText.implicitHeight : 0)
        MetricsRow {
            id: metrics
            width: parent.width
            visible: statusHero.overview.showsFigures
            figures: statusHero.overview.figures
        }
        Text {
            id: detailText
            width: parent.width
            visible: !statusHero.overview.showsFigures
            text: statusHero.overview.detail
            font: Style.callout
            color: Colors.secondary
            wrapMode: Text.Wrap
        }
    }
}
