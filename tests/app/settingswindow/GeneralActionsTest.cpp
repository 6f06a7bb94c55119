#include "settingswindow/GeneralActions.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace skelvane {
namespace {

// A key press becomes a shortcut in the stored form; presses that would take a key from typing
// everywhere, and modifiers alone, give none.
TEST(GeneralActionsTest, ComboForKeyPresses) {
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* combo;
    };
    const Case cases[] = {
        {"default", Qt::Key_W, Qt::MetaModifier | Qt::ShiftModifier, "Meta+Shift+W"},
        {"all four in order", Qt::Key_P,
         Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier,
         "Meta+Ctrl+Alt+Shift+P"},
        {"function key", Qt::Key_F5, Qt::ControlModifier, "Ctrl+F5"},
        {"plain key", Qt::Key_W, Qt::NoModifier, ""},
        {"shift alone", Qt::Key_W, Qt::ShiftModifier, ""},
        {"modifier alone", Qt::Key_Control, Qt::ControlModifier, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GeneralActions::comboFor(c.key, c.modifiers.toInt()).toStdString(), c.combo);
    }
}

// A shortcut the registry takes replaces the shown one; one it cannot grab keeps the old one and
// says so; with no registry connected nothing can be taken.
TEST(GeneralActionsTest, RecordGoesThroughTheRegistry) {
    GeneralActions unconnected("Meta+Shift+W", "0.1.0", {}, {}, {});
    QSignalSpy refused(&unconnected, &GeneralActions::hotKeyChanged);
    unconnected.record(QStringLiteral("Ctrl+Alt+K"));
    EXPECT_EQ(unconnected.hotKey(), "Meta+Shift+W");
    EXPECT_FALSE(unconnected.hotKeyMessage().isEmpty());
    EXPECT_EQ(refused.count(), 1);

    std::vector<std::string> asked;
    GeneralActions actions("Meta+Shift+W", "0.1.0",
                           [&](const std::string& combo, const GeneralActions::Refused&) {
                               asked.push_back(combo);
                               return combo != "Ctrl+Alt+T";
                           },
                           {}, {});
    QSignalSpy changed(&actions, &GeneralActions::hotKeyChanged);
    actions.record(QStringLiteral("Ctrl+Alt+K"));
    EXPECT_EQ(actions.hotKey(), "Ctrl+Alt+K");
    EXPECT_TRUE(actions.hotKeyMessage().isEmpty());
    actions.record(QStringLiteral("Ctrl+Alt+T"));
    EXPECT_EQ(actions.hotKey(), "Ctrl+Alt+K");
    EXPECT_EQ(actions.hotKeyMessage(), "This shortcut could not be registered. Try another.");
    EXPECT_EQ(asked, (std::vector<std::string>{"Ctrl+Alt+K", "Ctrl+Alt+T"}));
    EXPECT_EQ(changed.count(), 2);
}

// A shortcut grabbed but then refused by the settings file is shown no more: the one before is
// in use again, and the message line says why.
TEST(GeneralActionsTest, AShortcutTheSettingsRefuseGivesWayToTheOneBefore) {
    GeneralActions::Refused refuse;
    GeneralActions actions("Meta+Shift+W", "0.1.0",
                           [&](const std::string&, GeneralActions::Refused refused) {
                               refuse = std::move(refused);
                               return true;
                           },
                           {}, {});
    QSignalSpy written(&actions, &GeneralActions::settingWritten);
    actions.record(QStringLiteral("Ctrl+Alt+K"));
    EXPECT_EQ(actions.hotKey(), "Ctrl+Alt+K");
    ASSERT_TRUE(refuse);
    refuse("cannot write");
    EXPECT_EQ(actions.hotKey(), "Meta+Shift+W");
    EXPECT_TRUE(actions.hotKeyMessage().isEmpty());
    ASSERT_EQ(written.count(), 2);
    EXPECT_EQ(written[0][0].toString(), QString());
    EXPECT_EQ(written[1][0].toString(), "cannot write");
}

TEST(GeneralActionsTest, UpdateRow) {
    bool automatic = true;
    GeneralActions actions(
        "Meta+Shift+W", "0.1.0", {}, [&] { return automatic; },
        [&](bool on, const GeneralActions::Refused&) { automatic = on; });
    EXPECT_EQ(actions.versionLabel(), "Skelvane 0.1.0");
    EXPECT_EQ(actions.updateButtonTitle(), "Check for Updates…");
    actions.setAvailableVersion("2.1");
    EXPECT_EQ(actions.versionLabel(), "Skelvane 2.1 is available");
    EXPECT_EQ(actions.updateButtonTitle(), "Update…");
    EXPECT_TRUE(actions.automaticChecks());
    actions.setAutomaticChecks(false);
    EXPECT_FALSE(actions.automaticChecks());
}

} // namespace
} // namespace skelvane
