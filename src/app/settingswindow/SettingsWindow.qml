pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Fusion
import Skelvane.Theme
import Skelvane.Settings

// The settings window: a bar of four tabs over the selected tab, 500 points wide. Its title is
// the selected tab's; its height follows the tab through `contentHeight` (the controller).
ThemedWindow {
    id: window
    required property var tabTitles
    required property var tabSymbols
    required property SettingsValues values
    required property TargetsField targets
    required property GeneralActions general
    required property SpeedTestRow speed
    required property Permissions permissions
    // The launch-at-login switch (its `enabled`), a C++ object of no QML type.
    required property var login
    property int currentTab: 0
    readonly property var tabs: [generalTab, monitoringTab, speedTestTab, notificationsTab]
    readonly property int contentHeight: Math.ceil(bar.height + tabs[currentTab].implicitHeight
                                                   + (saveMessage.visible ? saveMessage.height + 16 : 0))

    title: tabTitles[currentTab]
    width: 500
    minimumWidth: 500
    maximumWidth: 500
    flags: Qt.Window | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    color: Colors.windowBackground

    // After every tab switch typing goes to no field until the user clicks one; a tab-bar button
    // the keyboard switched with keeps the focus, so that Tab goes on from there.
    onCurrentTabChanged: {
        if (activeFocusItem && activeFocusItem.parent !== tabRow)
            activeFocusItem.focus = false;
    }

    Rectangle {
        id: bar
        width: parent.width
        height: 62
        color: Style.tint(0.03)
        Row {
            id: tabRow
            anchors.centerIn: parent
            spacing: 4
            Repeater {
                model: window.tabTitles.length
                AbstractButton {
                    id: tabButton
                    required property int index
                    readonly property bool selected: window.currentTab === index
                    objectName: "tabButton" + index
                    width: 92
                    height: 52
                    hoverEnabled: true
                    // Reached with Tab, never taken by a click.
                    focusPolicy: Qt.TabFocus
                    Accessible.role: Accessible.PageTab
                    Accessible.name: window.tabTitles[index]
                    onClicked: window.currentTab = index
                    background: Rectangle {
                        radius: 6
                        color: Style.tint(tabButton.selected ? 0.09 : tabButton.hovered ? 0.04 : 0)
                        FocusRing {
                            shown: tabButton.visualFocus
                            radius: 9
                        }
                    }
                    contentItem: Column {
                        topPadding: 5
                        spacing: 2
                        SymbolText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            font.pixelSize: Style.tabSymbol
                            symbol: window.tabSymbols[tabButton.index]
                            color: tabButton.selected ? Colors.accent : Colors.secondary
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            font: Style.footnote
                            text: window.tabTitles[tabButton.index]
                            color: tabButton.selected ? Colors.accent : Colors.primary
                        }
                    }
                }
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Style.tint(0.1)
        }
    }

    // Every tab is made once and kept; only the selected one shows.
    Item {
        y: bar.height
        width: parent.width
        GeneralTab {
            id: generalTab
            width: parent.width
            visible: window.currentTab === 0
            values: window.values
            general: window.general
            login: window.login
        }
        MonitoringTab {
            id: monitoringTab
            width: parent.width
            visible: window.currentTab === 1
            values: window.values
            targets: window.targets
        }
        SpeedTestTab {
            id: speedTestTab
            width: parent.width
            visible: window.currentTab === 2
            values: window.values
            speed: window.speed
        }
        NotificationsTab {
            id: notificationsTab
            width: parent.width
            visible: window.currentTab === 3
            values: window.values
            permissions: window.permissions
        }
    }

    // A change that was not stored, under the tab where it was made.
    SettingsMessage {
        id: saveMessage
        objectName: "saveMessage"
        visible: text !== ""
        x: 20
        y: bar.height + window.tabs[window.currentTab].implicitHeight - 4
        width: window.width - 40
        isError: true
        text: window.values.saveMessage
    }
}
