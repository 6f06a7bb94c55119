import QtQuick
import Skelvane.Theme
import Skelvane.Settings

// The hot-key recorder: shows the panel's shortcut; click it and press a new combination to
// record it, Escape to stop recording; Tab and Shift+Tab (no shortcut) move on.
Rectangle {
    id: field
    required property GeneralActions general
    implicitWidth: 160
    implicitHeight: 24
    radius: 5
    color: Colors.controlBackground
    border.width: activeFocus ? 2 : 1
    border.color: activeFocus ? Colors.accent
                              : Style.tint(0.2)
    activeFocusOnTab: true
    Accessible.role: Accessible.EditableText
    Accessible.name: SettingsWindowTexts.openSkelvane

    Text {
        anchors.centerIn: parent
        text: field.activeFocus ? SettingsWindowTexts.typeShortcut : field.general.hotKey
        color: field.activeFocus ? Colors.secondary : Colors.primary
        font: Style.callout
    }
    MouseArea {
        anchors.fill: parent
        onClicked: field.forceActiveFocus()
    }
    Keys.onPressed: event => {
        // Never a shortcut: they move on, so that the keyboard is never caught in the field.
        if ((event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab)
                && (event.modifiers & ~Qt.ShiftModifier) === 0) {
            event.accepted = false;
            return;
        }
        event.accepted = true;
        if (event.key === Qt.Key_Escape) {
            field.focus = false;
            return;
        }
        const combo = field.general.comboFor(event.key, event.modifiers);
        if (combo !== "") {
            field.general.record(combo);
            field.focus = false;
        }
    }
}
