import QtQuick
import Skelvane.Theme
import Skelvane.Panel

// The drop-down panel: 360 px wide, its height the page's own, on a rounded background. The
// overview stacks the status block, today's timeline, the history and the menu rows; the
// incident pages, the recent incidents, the other-copies warning and the speed-test row take
// their places here as they are built.
Item {
    id: panel
    required property PanelOverview overview

    width: 360
    implicitHeight: page.implicitHeight + 12 + 6
    Accessible.role: Accessible.Pane
    Accessible.name: "Skelvane"

    Rectangle {
        width: parent.width
        height: panel.implicitHeight
        radius: 16
        color: Colors.panelBackground
        border.width: 0.5
        border.color: PanelStyle.tint(0.12)
    }
    Column {
        id: page
        x: 14
        y: 12
        width: parent.width - 28

        PanelHeader { width: parent.width }
        StatusHero { width: parent.width; overview: panel.overview }
        PanelSeparator { width: parent.width }
        TodaySection { width: parent.width; overview: panel.overview }
        PanelSeparator { width: parent.width }
        HistorySection { width: parent.width; overview: panel.overview }
        PanelSeparator { width: parent.width }
        MenuRow {
            width: parent.width
            title: overview.exportTitle
            onActivated: overview.exportReport()
        }
        MenuRow {
            width: parent.width
            title: overview.pauseTitle
            onActivated: overview.togglePause()
        }
        MenuRow {
            width: parent.width
            title: overview.settingsTitle
            shortcut: overview.settingsShortcut
            onActivated: overview.openSettings()
        }
    }
}
