#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace skelvane {

// A key with its modifiers, as the global hot key is written and shown: "Meta+Shift+W". The
// modifiers come first, always in the order Meta, Ctrl, Alt, Shift; the key last, named as Qt
// names keys in its portable text ("W", "5", "F5", "Space", "PgUp", ","). Meta is the Super key.
struct KeyCombo {
    bool meta = false;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    std::string key; // a letter is always upper case

    bool operator==(const KeyCombo&) const = default;

    // Reads the written form: modifier names in any order and letter case, joined by "+",
    // then the key. Absent for an empty part, a repeated or unknown modifier, or no key.
    static std::optional<KeyCombo> parse(std::string_view text);

    // The written form, modifiers in their fixed order.
    std::string text() const;
};

} // namespace skelvane
