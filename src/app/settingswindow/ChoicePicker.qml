import QtQuick
import QtQuick.Controls.Fusion

// A pop-up of rows that shows the stored row, or none when no row stores the value, and passes
// the row the user picks on.
ComboBox {
    id: picker
    property int selected: -1
    signal picked(int index)
    implicitWidth: 190
    // A list opens below the settings window's tab bar (62 px) where all its rows fit there, else
    // over the bar where they fit in the whole window; a list longer than that opens below the
    // bar and scrolls.
    readonly property int listHeight: popup.contentItem.implicitHeight + popup.topPadding
                                      + popup.bottomPadding
    readonly property int belowBar: 70
    readonly property int edge: popup.bottomMargin
    popup.topMargin: listHeight + belowBar + edge <= Window.height
                     || listHeight + 2 * edge > Window.height ? belowBar : edge
    onActivated: index => {
        picked(index)
        // Back to the stored row: a refused pick leaves `selected` as it was, and the binding
        // below moves the picker only when `selected` changes. A write that ends later (stored,
        // or refused after the value read as stored) changes `selected`: the binding shows it.
        currentIndex = picker.selected
    }
    Binding on currentIndex {
        value: picker.selected
    }
}
