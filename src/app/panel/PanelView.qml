import QtQuick
import QtQuick.Controls.Basic
import Skelvane.Theme
import Skelvane.Panel

// The drop-down panel: 360 px wide, its height the page's own, on a rounded background. It shows
// the selected incident's page, else the all-incidents page while asked for, else the overview:
// the status block, the other-copies warning when there are other copies, today's timeline, the
// history, the recent incidents, the speed test and the menu rows.
Item {
    id: panel
    required property PanelOverview overview

    width: 360
    implicitHeight: page.implicitHeight + 12 + 6
    Accessible.role: Accessible.Pane
    Accessible.name: "Skelvane"

    // Back to the top of the page, as each showing of the panel starts.
    function scrollToTop() {
        scroller.contentY = 0
    }

    Rectangle {
        width: parent.width
        height: Math.min(panel.implicitHeight, panel.height)
        radius: 16
        color: Colors.panelBackground
        border.width: 0.5
        border.color: Style.tint(0.12)
    }
    Flickable {
        id: scroller
        objectName: "panelScroller"
        width: parent.width
        height: Math.min(panel.implicitHeight, panel.height)
        contentWidth: width
        contentHeight: panel.implicitHeight
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: interactive
        ScrollBar.vertical: ScrollBar {
            policy: scroller.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        Loader {
            id: page
            x: 14
            y: 12
            width: panel.width - 28
            sourceComponent: panel.overview.page.shown ? incidentPage
                           : panel.overview.incidents.showingAll ? allIncidents : overviewPage
            // Another page starts at its top.
            onLoaded: panel.scrollToTop()
        }
    }
    // The pages reach the panel's overview by its id. Qt 6.4's Loader cannot make components bound
    // to this file's scope, and its qmllint does not follow ids into unbound ones.
    // qmllint disable unqualified
    Component {
        id: incidentPage
        IncidentDetailView { page: panel.overview.page }
    }
    Component {
        id: allIncidents
        AllIncidentsView { incidents: panel.overview.incidents }
    }
    Component {
        id: overviewPage
        Column {
            PanelHeader { width: parent.width }
            StatusHero { width: parent.width; overview: panel.overview }
            PanelSeparator { width: parent.width; visible: copies.visible }
            OtherCopiesRow {
                id: copies
                width: parent.width
                visible: panel.overview.copiesTitle !== ""
                overview: panel.overview
            }
            PanelSeparator { width: parent.width }
            TodaySection { width: parent.width; overview: panel.overview }
            PanelSeparator { width: parent.width }
            HistorySection { width: parent.width; overview: panel.overview }
            PanelSeparator { width: parent.width }
            RecentIncidentsSection { width: parent.width; incidents: panel.overview.incidents }
            PanelSeparator { width: parent.width }
            SpeedTestRow { width: parent.width; speedTest: panel.overview.speedTest }
            PanelSeparator { width: parent.width }
            MenuRow {
                width: parent.width
                title: panel.overview.exportTitle
                onActivated: panel.overview.exportReport()
            }
            MenuRow {
                width: parent.width
                title: panel.overview.pauseTitle
                onActivated: panel.overview.togglePause()
            }
            MenuRow {
                width: parent.width
                title: panel.overview.settingsTitle
                shortcut: panel.overview.settingsShortcut
                onActivated: panel.overview.openSettings()
            }
        }
    }
    // qmllint enable unqualified
}
