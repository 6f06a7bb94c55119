/*
 * Drives a text field for a list of IPv4 addresses against a real settings store in a temporary
 * folder. Each test types or resets text, then checks three results together: the value stored,
 * the text shown and the message with its error flag. Typed text counts as a change until commit()
 * or useDefaults() brings the stored value and the text into line.
 */
#include "settingswindow/TargetsField.h"

#include "settings/AppSettings.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace skelvane {
namespace {

class TargetsFieldTest : public testing::Test {
protected:
    void SetUp() override { settings.registerDefaults(); }

    // Declaration order matters: the store takes its path from the folder and the settings take
    // the store, so destruction runs in reverse.
    QTemporaryDir folder;
    SettingsStore store{folder.path().toStdString(), nullptr};
    AppSettings settings{store, [] { return std::optional<std::string>(); }};
};

TEST_F(TargetsFieldTest, StartsWithTheStoredTargets) {
    store.set("internetTargets", "8.8.8.8,1.1.1.1");
    TargetsField field(settings);
    EXPECT_EQ(field.text(), "8.8.8.8, 1.1.1.1");
    EXPECT_EQ(field.message(), "");
    EXPECT_FALSE(field.hasChanges());
}

TEST_F(TargetsFieldTest, CommitStoresTheValidAddressesInTheStoredForm) {
    TargetsField field(settings);
    // A space and a comma both separate, and the repeat is dropped, so three pieces become two
    // addresses.
    field.setText("8.8.8.8 1.1.1.1,8.8.8.8");
    EXPECT_TRUE(field.hasChanges());
    field.commit();
    EXPECT_EQ(store.value("internetTargets"), nlohmann::json("8.8.8.8, 1.1.1.1"));
    EXPECT_EQ(field.text(), "8.8.8.8, 1.1.1.1");
    EXPECT_EQ(field.message(), "Used from the next check.");
    EXPECT_FALSE(field.messageIsError());
    EXPECT_FALSE(field.hasChanges());
}

// The valid addresses are kept, and the message says how many pieces were not addresses;
// a repeated address is no piece left out.
TEST_F(TargetsFieldTest, PiecesLeftOutAreCountedInTheMessage) {
    struct Case {
        const char* typed;
        const char* stored;
        const char* message;
    };
    const Case cases[] = {
        {"1.1.1.1, 300.1.2.3, bogus host", "1.1.1.1",
         "Used from the next check. 3 entries left out: not IPv4 addresses."},
        {"8.8.8.8,,8.8.8.8 9.9.9", "8.8.8.8",
         "Used from the next check. 1 entry left out: not an IPv4 address."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TargetsField field(settings);
        field.setText(c.typed);
        field.commit();
        EXPECT_EQ(store.value("internetTargets"), nlohmann::json(c.stored));
        EXPECT_EQ(field.text(), c.stored);
        EXPECT_EQ(field.message(), c.message);
        EXPECT_TRUE(field.messageIsError());
    }
}

TEST_F(TargetsFieldTest, NothingValidStoresNothingAndKeepsTheText) {
    TargetsField field(settings);
    field.setText("words 300.1.1.1");
    field.commit();
    // This is the registered default, still in place because the test stored nothing beforehand.
    EXPECT_EQ(store.value("internetTargets"), nlohmann::json("1.1.1.1, 8.8.8.8, 9.9.9.9"));
    EXPECT_EQ(field.text(), "words 300.1.1.1");
    EXPECT_EQ(field.message(), "Type at least one IPv4 address, such as 1.1.1.1.");
    EXPECT_TRUE(field.messageIsError());
}

TEST_F(TargetsFieldTest, SpacingAloneIsAChangeAndDefaultsAlwaysConfirm) {
    TargetsField field(settings);
    field.setText("1.1.1.1,8.8.8.8, 9.9.9.9");
    EXPECT_TRUE(field.hasChanges());
    // Created after setText(), so it counts only what useDefaults() emits.
    QSignalSpy message(&field, &TargetsField::messageChanged);
    field.useDefaults();
    EXPECT_EQ(field.text(), "1.1.1.1, 8.8.8.8, 9.9.9.9");
    EXPECT_EQ(field.message(), "Used from the next check.");
    EXPECT_EQ(message.count(), 1);
    // A change stored by another writer makes the typed text a change again.
    QSignalSpy changes(&field, &TargetsField::hasChangesChanged);
    // No event loop runs before the checks, so the field must hear of the change before set()
    // returns.
    store.set("internetTargets", "9.9.9.9");
    EXPECT_GE(changes.count(), 1);
    EXPECT_TRUE(field.hasChanges());
}

} // namespace
} // namespace skelvane
