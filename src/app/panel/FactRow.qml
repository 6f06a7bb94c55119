import QtQuick
import Skelvane.Theme

// A fact of the incident page: the label on the left, the value on the right in the secondary
// colour with digits of equal width, wrapping right-aligned; at least 26 px high. A divider
// above it unless it is the first.
Item {
    id: factRow
    property string label
    property string value
    property bool first

    implicitHeight: Math.max(26, valueText.implicitHeight + 8)
    Rectangle {
        visible: !factRow.first
        width: parent.width
        height: 1
        color: Style.tint(0.1)
    }
    Text {
        id: labelText
        anchors.verticalCenter: parent.verticalCenter
        text: factRow.label
        font: Style.callout
        color: Colors.primary
    }
    Text {
        id: valueText
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, parent.width - labelText.implicitWidth - 12)
        horizontalAlignment: Text.AlignRight
        text: factRow.value
        font: Style.callout
        color: Colors.secondary
        wrapMode: Text.Wrap
    }
}
