import QtQuick
// The panel's files import the Basic style, the windows' files Fusion (see ThemedWindow). The
// panel draws its own buttons and fields over Basic's plain controls; under Fusion its scroll
// bars would take another tint, its time field's text would move and its tool tips would gain a
// shadow, so the panel keeps Basic while the windows keep Fusion's buttons, fields and menus.
import QtQuick.Controls.Basic
import Skelvane.Theme
import Skelvane.Panel

// The drop-down panel: 360 px wide, its height the page's own, on a rounded background (square
// where nothing composites). It shows
// the selected incident's page, else the all-incidents page while asked for, else the overview:
// the status block, the other-copies warning when there are other copies, today's timeline, the
// history, the recent incidents, the speed test and the menu rows.
Item {
    id: panel
    required property PanelOverview overview
    // The greatest height the panel may take under the tray icon, as the screen leaves it.
    property real room: Infinity
    // The clear margin of the window around the panel, in which its shadow is drawn; 0 where
    // nothing composites, as a clear margin would show black there.
    property int shadow: 0

    width: 360 + 2 * shadow
    implicitHeight: page.implicitHeight + 12 + 6
    Accessible.role: Accessible.Pane
    Accessible.name: PanelTexts.panelTitle

    // Back to the top of the page with the keyboard on no control, as each showing of the panel
    // starts.
    function scrollToTop() {
        scroller.contentY = 0
        panel.forceActiveFocus()
    }

    // Moves the keyboard to the next control (or the one before), marks it and scrolls it into
    // view. The panel holds the keyboard through a grab without being the focused window, so a
    // first Tab finds no control to start from: the panel's own chain gives it.
    function moveKeyFocus(forward) {
        const from = panel.Window.activeFocusItem ?? panel
        const next = from.nextItemInFocusChain(forward)
        if (!next || next === panel) {
            return
        }
        next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        for (let above = next.parent; above; above = above.parent) {
            if (above instanceof Flickable) {
                const top = next.mapToItem(above.contentItem, 0, 0).y
                const bottom = top + next.height
                if (top < above.contentY) {
                    above.contentY = top
                } else if (bottom > above.contentY + above.height) {
                    above.contentY = Math.min(bottom - above.height,
                                              above.contentHeight - above.height)
                }
            }
        }
    }

    PanelShadow {
        visible: panel.shadow > 0
        target: body
        spread: panel.shadow
        radius: background.radius
    }
    // The panel itself: the window less the shadow's margin.
    Item {
        id: body
        objectName: "panelBody"
        x: panel.shadow
        y: panel.shadow
        width: 360
        height: Math.min(panel.implicitHeight, panel.height - 2 * panel.shadow)

        Rectangle {
            id: background
            anchors.fill: parent
            // Square where nothing composites: clear corners would stand on black there.
            radius: panel.shadow > 0 ? 16 : 0
            color: Colors.panelBackground
            border.width: 0.5
            border.color: Style.tint(0.12)
        }
        // The page scrolls between the panel's top and bottom padding, so that what scrolls away
        // is cut inside the rounded background, never by its corners.
        Flickable {
            id: scroller
            objectName: "panelScroller"
            y: 12
            width: parent.width
            height: Math.max(0, body.height - 12 - 6)
            contentWidth: width
            contentHeight: page.implicitHeight
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            clip: interactive
            ScrollBar.vertical: ScrollBar {
                policy: scroller.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            Loader {
                id: page
                x: 14
                width: body.width - 28
                sourceComponent: panel.overview.page.shown ? incidentPage
                               : panel.overview.incidents.showingAll ? allIncidents : overviewPage
                // Another page starts at its top.
                onLoaded: panel.scrollToTop()
            }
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
        AllIncidentsView { incidents: panel.overview.incidents; room: panel.room - 12 - 6 }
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
                title: PanelTexts.panelExportReport
                onActivated: panel.overview.exportReport()
            }
            MenuRow {
                width: parent.width
                title: panel.overview.pauseTitle
                onActivated: panel.overview.togglePause()
            }
            MenuRow {
                width: parent.width
                title: PanelTexts.settings
                shortcut: PanelTexts.settingsShortcut
                onActivated: panel.overview.openSettings()
            }
        }
    }
    // qmllint enable unqualified
}
