import QtQuick
import QtQuick.Controls.Basic
import Skelvane.Theme
import Skelvane.Panel

// One incident's page: what it was and when, the side at fault, the failing checks, and the
// "Reported to my provider" editor. Its edits live in the page's C++ editor, which saves them.
Column {
    id: view
    required property IncidentPage page
    readonly property ReportedEditor editor: page.editor

    bottomPadding: 8

    BackHeader {
        width: parent.width
        title: view.page.backTitle
        onBack: view.page.back()
    }
    Item {
        width: parent.width
        implicitHeight: Math.max(32, heading.implicitHeight) + 8
        SymbolBadge {
            id: badge
            size: 32
            symbol: view.page.symbol
            fill: Style.tone(view.page.tone)
        }
        Column {
            id: heading
            anchors.left: badge.right
            anchors.leftMargin: 10
            anchors.right: parent.right
            y: (32 - implicitHeight) / 2
            spacing: 1
            Text {
                width: parent.width
                text: view.page.title
                font: Style.title
                color: Colors.primary
                wrapMode: Text.Wrap
            }
            Text {
                width: parent.width
                text: view.page.subtitle
                font: Style.footnote
                color: view.page.open ? Colors.down : Colors.secondary
            }
        }
    }
    Text {
        width: parent.width
        bottomPadding: 12
        text: view.page.explanation
        font: Style.callout
        color: Colors.secondary
        wrapMode: Text.Wrap
    }
    PanelGroup {
        width: parent.width
        Repeater {
            model: view.page.facts
            FactRow {
                required property var modelData
                required property int index
                width: parent.width
                label: modelData.label
                value: modelData.value
                first: index === 0
            }
        }
    }
    Item { width: 1; height: 10 }
    PanelGroup {
        width: parent.width
        Item {
            width: parent.width
            implicitHeight: 26
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: PanelTexts.reportedToProvider
                font: Style.callout
                color: Colors.primary
            }
            RoundSwitch {
                id: reportedSwitch
                objectName: "reportedSwitch"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                // The mini size.
                width: 26
                height: 15
                checked: view.editor ? view.editor.reported : false
                onToggled: view.editor.reported = checked
                Accessible.name: PanelTexts.reportedToProvider
            }
        }
        Rectangle {
            visible: view.editor && view.editor.reported
            width: parent.width
            height: 1
            color: Style.tint(0.1)
        }
        Loader {
            active: view.editor !== null && view.editor.reported
            // An inactive loader keeps its last height: hidden, the column leaves no gap.
            visible: active
            width: parent.width
            // Qt 6.4's Loader cannot make bound components, and its qmllint does not follow ids
            // into unbound ones.
            // qmllint disable unqualified
            sourceComponent: CompactDatePicker { picker: view.page.picker }
            // qmllint enable unqualified
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Style.tint(0.1)
        }
        TextField {
            id: noteField
            objectName: "note"
            width: parent.width
            implicitHeight: 26
            leftPadding: 0
            rightPadding: 0
            font: Style.callout
            // Not being edited, the note shows cut with "…" by the text below instead.
            color: activeFocus ? Colors.primary : "transparent"
            placeholderText: PanelTexts.notePlaceholder
            placeholderTextColor: Colors.tertiary
            background: Item {}
            text: view.editor ? view.editor.note : ""
            onTextEdited: view.editor.note = text
            // A note put in (the page opening, a save) shows from its start, not its end.
            onTextChanged: if (!activeFocus) cursorPosition = 0
            onAccepted: view.page.save()
            Accessible.name: PanelTexts.note
            Text {
                objectName: "noteShown"
                anchors.fill: parent
                visible: !noteField.activeFocus
                verticalAlignment: Text.AlignVCenter
                text: noteField.text
                // The user's words: never markup.
                textFormat: Text.PlainText
                font: noteField.font
                color: Colors.primary
                elide: Text.ElideRight
            }
        }
    }
    Text {
        width: parent.width
        topPadding: 6
        leftPadding: 4
        rightPadding: 4
        text: view.page.footnote
        font: Style.footnote
        color: Colors.secondary
        wrapMode: Text.Wrap
    }
}
