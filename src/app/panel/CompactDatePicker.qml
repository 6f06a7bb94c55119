pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Skelvane.Theme
import Skelvane.Panel

// The row of the report's time: "Reported" and the chosen date and time on a small button; the
// button opens, under the row, a month of days to pick from (days outside the allowed range are
// dimmed) and the time of day.
Column {
    id: view
    required property ReportedDatePicker picker
    // Whether the month page is open: the only state the view keeps.
    property bool expanded: false

    Item {
        width: parent.width
        implicitHeight: 26
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: PanelTexts.reported
            font: Style.callout
            color: Colors.primary
        }
        PressableItem {
            id: dateButton
            objectName: "reportedDate"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: dateText.implicitWidth + 14
            height: 20
            markRadius: 5
            Accessible.role: Accessible.Button
            Accessible.name: PanelTexts.reported + ", " + view.picker.text
            Accessible.onPressAction: view.expanded = !view.expanded
            onActivated: view.expanded = !view.expanded
            Rectangle {
                anchors.fill: parent
                radius: 5
                color: Style.tint(view.expanded ? 0.14 : 0.08)
            }
            Text {
                id: dateText
                anchors.centerIn: parent
                text: view.picker.text
                font: Style.footnote
                color: Colors.primary
            }
            MouseArea {
                anchors.fill: parent
                onClicked: dateButton.activated()
            }
        }
    }
    Column {
        visible: view.expanded
        width: parent.width
        bottomPadding: 6
        Item {
            width: parent.width
            height: 24
            Text {
                anchors.centerIn: parent
                text: view.picker.monthTitle
                font: Style.subheading
                color: Colors.primary
            }
            Repeater {
                model: [{ symbol: "chevron.left", ok: view.picker.hasPrevious, left: true },
                        { symbol: "chevron.right", ok: view.picker.hasNext, left: false }]
                PressableItem {
                    id: arrow
                    required property var modelData
                    x: modelData.left ? 0 : parent.width - width
                    width: 24
                    height: 24
                    enabled: modelData.ok
                    Accessible.role: Accessible.Button
                    onActivated: modelData.left ? view.picker.previousMonth()
                                                : view.picker.nextMonth()
                    SymbolText {
                        anchors.fill: parent
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: Style.chevronSymbol
                        symbol: arrow.modelData.symbol
                        color: arrow.modelData.ok ? Colors.secondary : Colors.tertiary
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: arrow.activated()
                    }
                }
            }
        }
        Grid {
            id: grid
            columns: 7
            width: parent.width
            readonly property real cell: width / 7
            Repeater {
                model: view.picker.weekdays
                Text {
                    required property string modelData
                    width: grid.cell
                    height: 18
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData
                    font: Style.caption
                    color: Colors.secondary
                }
            }
            Repeater {
                model: view.picker.leadingBlanks
                Item { width: grid.cell; height: 22 }
            }
            Repeater {
                model: view.picker.days
                PressableItem {
                    id: day
                    required property var modelData
                    width: grid.cell
                    height: 22
                    markInset: (22 - grid.cell) / 2
                    markRadius: 11
                    enabled: modelData.enabled
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.number
                    onActivated: view.picker.pickDay(modelData.start)
                    Rectangle {
                        anchors.centerIn: parent
                        width: 22
                        height: 22
                        radius: 11
                        color: day.modelData.selected ? Colors.accent : "transparent"
                    }
                    Text {
                        anchors.centerIn: parent
                        text: day.modelData.number
                        font: Style.footnote
                        color: day.modelData.selected ? "white"
                             : modelData.enabled ? Colors.primary : Colors.tertiary
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: day.activated()
                    }
                }
            }
        }
        Item {
            width: parent.width
            height: 26
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: PanelTexts.time
                font: Style.callout
                color: Colors.primary
            }
            TextField {
                id: timeField
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 52
                height: 20
                padding: 2
                horizontalAlignment: TextInput.AlignHCenter
                objectName: "reportedTime"
                text: view.picker.time
                font: Style.footnote
                color: Colors.primary
                Accessible.name: PanelTexts.time
                background: Rectangle { radius: 5; color: Style.tint(0.08) }
                // A time taken shows in its own form; one that is not a time stays to be
                // mended, with the message under it.
                onEditingFinished: if (view.picker.setTime(text)) text = Qt.binding(() => view.picker.time)
            }
        }
        Text {
            visible: view.picker.timeMessage !== ""
            width: parent.width
            text: view.picker.timeMessage
            font: Style.footnote
            color: Colors.down
            wrapMode: Text.Wrap
        }
    }
}
