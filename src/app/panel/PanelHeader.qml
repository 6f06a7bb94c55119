import QtQuick
import Skelvane.Theme

// The program's name over the overview; 8 px below.
Item {
    implicitHeight: 22 + 8
    Text {
        height: 22
        verticalAlignment: Text.AlignVCenter
        text: "Skelvane"
        font.pixelSize: 13
        font.bold: true
        color: Colors.primary
    }
}
