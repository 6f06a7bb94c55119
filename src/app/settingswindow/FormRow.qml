import QtQuick
import QtQuick.Layouts
import Skelvane.Theme

// One row of a settings form: the label on the left, the control on the right, a divider above
// every row but the first of its section. A row without a title gives the whole width to its
// content.
Item {
    id: row
    property string title
    property string info
    default property alias content: slot.data
    width: parent ? parent.width : 0
    implicitHeight: Math.max(36, layout.implicitHeight + 14)

    Rectangle {
        visible: !row.Positioner.isFirstItem
        x: 10
        width: parent.width - 20
        height: 1
        color: Style.tint(0.08)
    }
    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 8
        // A row that cannot be changed is greyed out.
        opacity: row.enabled ? 1 : 0.45
        SettingLabel {
            visible: row.title !== ""
            title: row.title
            info: row.info
            Layout.alignment: Qt.AlignVCenter
            // Never wider than its title; narrower (wrapping it) when the control needs room.
            Layout.fillWidth: true
            Layout.maximumWidth: implicitWidth
        }
        Item {
            visible: row.title !== ""
            Layout.fillWidth: true
        }
        RowLayout {
            id: slot
            spacing: 8
            Layout.fillWidth: row.title === ""
            Layout.alignment: Qt.AlignVCenter | Qt.AlignRight
        }
    }
}
