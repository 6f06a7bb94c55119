import QtQuick
import Skelvane.Theme
import Skelvane.Panel

// The warning that other copies of the program are on this computer, with a "Show" button that
// selects them in the file manager.
Item {
    id: row
    required property PanelOverview overview

    objectName: "otherCopiesRow"
    implicitHeight: Math.max(24, texts.implicitHeight) + 4
    Accessible.role: Accessible.StaticText
    Accessible.name: overview.copiesTitle + ", " + overview.copiesDetail

    SymbolBadge {
        id: badge
        y: 2
        size: 24
        symbol: "exclamationmark.triangle.fill"
        fill: Style.tint(0.1)
        foreground: Colors.primary
    }
    Column {
        id: texts
        anchors.left: badge.right
        anchors.leftMargin: 10
        anchors.right: showButton.left
        anchors.rightMargin: 6
        y: 2
        topPadding: 3
        spacing: 1
        Text {
            width: parent.width
            text: row.overview.copiesTitle
            font: Style.body
            color: Colors.primary
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            text: row.overview.copiesDetail
            // Folder and disk names are the user's: never markup.
            textFormat: Text.PlainText
            font: Style.footnote
            color: Colors.secondary
            wrapMode: Text.Wrap
        }
    }
    SmallButton {
        id: showButton
        objectName: "showCopies"
        anchors.right: parent.right
        y: 2 + 3
        text: PanelTexts.showCopies
        toolTip: row.overview.copiesToolTip
        onClicked: row.overview.showCopies()
    }
}
