/*
 * Pins how a key combination is read from text and written back. Parsing accepts the modifiers in
 * any order and letter case, but gives nothing for an empty part, a repeated or unknown modifier,
 * a missing key or a stray blank. Writing uses one fixed spelling, so text that went through both
 * steps comes out normalised.
 */
#include "settings/KeyCombo.h"
#include "settings/SettingsKey.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

TEST(KeyComboTest, ReadsTheWrittenForm) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<KeyCombo> combo;
    };
    // The four flags stand for Meta, Ctrl, Alt and Shift in that order, so "Ctrl+F5" sets just the
    // second.
    const Case cases[] = {
        {"the default", "Meta+Shift+W", KeyCombo{true, false, false, true, "W"}},
        {"any order and letter case", "shift+ALT+ctrl+w", KeyCombo{false, true, true, true, "W"}},
        {"a named key", "Ctrl+F5", KeyCombo{false, true, false, false, "F5"}},
        {"no modifiers", "Pause", KeyCombo{false, false, false, false, "Pause"}},
        {"punctuation", "Ctrl+,", KeyCombo{false, true, false, false, ","}},
        {"empty", "", std::nullopt},
        {"no key", "Meta+Shift", std::nullopt},
        {"trailing plus", "Meta+", std::nullopt},
        {"empty part", "Meta++W", std::nullopt},
        {"repeated modifier", "Shift+shift+W", std::nullopt},
        {"unknown modifier", "Hyper+W", std::nullopt},
        {"blanks are not trimmed", "Meta + W", std::nullopt},
        {"blank before the key", "Meta+ W", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyCombo::parse(c.text), c.combo);
    }
}

TEST(KeyComboTest, WritesModifiersInTheirFixedOrder) {
    EXPECT_EQ((KeyCombo{true, true, true, true, "Space"}).text(), "Meta+Ctrl+Alt+Shift+Space");
    EXPECT_EQ(KeyCombo::parse("shift+meta+w")->text(), "Meta+Shift+W");
    // The fallback has to be in the fixed order already, or this round trip would change it.
    EXPECT_EQ(KeyCombo::parse(SettingsKey::togglePanelShortcut.fallback)->text(),
              SettingsKey::togglePanelShortcut.fallback);
}

} // namespace
} // namespace skelvane
