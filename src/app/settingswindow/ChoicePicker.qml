import QtQuick
import QtQuick.Controls.Fusion

// A pop-up of rows that shows the stored row, or none when no row stores the value, and passes
// the row the user picks on.
ComboBox {
    id: picker
    property int selected: -1
    signal picked(int index)
    implicitWidth: 190
    // A long list opens below the settings window's tab bar (62 px) and scrolls there.
    popup.topMargin: 70
    onActivated: index => picked(index)
    Binding on currentIndex {
        value: picker.selected
    }
}
