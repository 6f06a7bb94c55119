import QtQuick
import Skelvane.Theme
import Skelvane.Panel

// The live status: the badge, the headline and the network under it, then the live figures or
// the sentence that explains why there are none.
Column {
    required property PanelOverview overview

    spacing: 10
    Accessible.role: Accessible.StaticText
    Accessible.name: [overview.headline, overview.subtitle,
                      overview.showsFigures ? "" : overview.detail].filter(t => t).join(", ")

    Row {
        width: parent.width
        spacing: 10
        SymbolBadge {
            anchors.verticalCenter: parent.verticalCenter
            size: 32
            symbol: overview.badgeSymbol
            fill: PanelStyle.tone(overview.tone)
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 42
            spacing: 1
            Text {
                width: parent.width
                text: overview.headline
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Colors.primary
                wrapMode: Text.Wrap
            }
            Text {
                width: parent.width
                visible: overview.subtitle !== ""
                text: overview.subtitle
                // The network's name comes from the network: never markup.
                textFormat: Text.PlainText
                font: PanelStyle.rowDetail
                color: Colors.secondary
                elide: Text.ElideMiddle
            }
        }
    }
    MetricsRow {
        width: parent.width
        visible: overview.showsFigures
        figures: overview.figures
    }
    Text {
        width: parent.width
        visible: !overview.showsFigures
        text: overview.detail
        font.pixelSize: 12
        color: Colors.secondary
        wrapMode: Text.Wrap
    }
}
