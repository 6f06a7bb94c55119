/*
 * Converts a hot key between its written form and its flags. Both directions go through
 * modifierNames: parse looks names up in it, and text walks it in order. Reading and writing back
 * therefore tidies the form: "shift+meta+w" becomes "Meta+Shift+W".
 */
#include "settings/KeyCombo.h"

#include <array>
#include <cctype>
#include <vector>

namespace skelvane {

namespace {

// Ties a written name to the KeyCombo flag it stands for, so that one loop can read or set any of
// the four.
struct ModifierName {
    std::string_view name;
    bool KeyCombo::*flag;
};

// In the order they are written.
constexpr std::array<ModifierName, 4> modifierNames{{
    {"Meta", &KeyCombo::meta},
    {"Ctrl", &KeyCombo::ctrl},
    {"Alt", &KeyCombo::alt},
    {"Shift", &KeyCombo::shift},
}};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The result points into the constant table and stays valid; null means that the part is no
// modifier.
const ModifierName* modifierNamed(std::string_view part) {
    for (const ModifierName& modifier : modifierNames) {
        if (equalsIgnoringCase(part, modifier.name)) {
            return &modifier;
        }
    }
    return nullptr;
}

// Keeps empty parts, so "Meta++W" gives "Meta", "" and "W" and parse can reject it. There is at
// least one part, even for an empty text, which parse relies on when it takes the last. The parts
// are views into the caller's text.
std::vector<std::string_view> split(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t plus = text.find('+'); plus != std::string_view::npos;
         plus = text.find('+', start)) {
        parts.push_back(text.substr(start, plus - start));
        start = plus + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

} // namespace

std::optional<KeyCombo> KeyCombo::parse(std::string_view text) {
    const std::vector<std::string_view> parts = split(text);
    KeyCombo combo;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const ModifierName* modifier = modifierNamed(parts[i]);
        // A flag that is already set means that the modifier was named twice.
        if (!modifier || combo.*(modifier->flag)) {
            return std::nullopt;
        }
        combo.*(modifier->flag) = true;
    }
    const std::string_view key = parts.back();
    // A blank is written "Space"; no key name holds one.
    if (key.empty() || modifierNamed(key) || key.find_first_of(" \t") != std::string_view::npos) {
        return std::nullopt;
    }
    combo.key = key;
    // Only a one-character key is put in upper case; a longer name such as "PgUp" keeps its
    // letters as typed.
    if (combo.key.size() == 1) {
        combo.key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(combo.key[0])));
    }
    return combo;
}

std::string KeyCombo::text() const {
    std::string text;
    for (const ModifierName& modifier : modifierNames) {
        if (this->*(modifier.flag)) {
            text.append(modifier.name).append("+");
        }
    }
    return text + key;
}

} // namespace skelvane
