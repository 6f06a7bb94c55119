import QtQuick
import Skelvane.Theme

// A section's title, with a note on the right when there is one; 6 px below.
Item {
    property string title
    property string trailing

    implicitHeight: Math.max(titleText.implicitHeight, trailingText.implicitHeight) + 6
    Text {
        id: titleText
        text: parent.title
        font: Style.section
        color: Colors.secondary
    }
    Text {
        id: trailingText
        anchors.right: parent.right
        anchors.baseline: titleText.baseline
        width: Math.min(implicitWidth, parent.width - titleText.implicitWidth - 8)
        text: parent.trailing
        font: Style.footnote
        color: Colors.secondary
        elide: Text.ElideRight
    }
}
