import QtQuick
import Skelvane.Theme
import Skelvane.Panel

// The program's name over the overview; 8 px below.
Item {
    implicitHeight: 22 + 8
    Text {
        height: 22
        verticalAlignment: Text.AlignVCenter
        text: PanelTexts.panelTitle
        font: Style.pageTitle
        color: Colors.primary
    }
}
