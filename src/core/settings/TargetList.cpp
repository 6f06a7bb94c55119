/*
 * Splits free text into IPv4 addresses and the pieces that are none. The splitting is done in
 * read, which parse narrows to the addresses, while octets holds the single rule of what an
 * address is. Accepted pieces are kept as typed, and pingAddress rewrites one in plain form. The
 * default targets come from the setting's fallback text through the same path.
 */
#include "settings/TargetList.h"

#include "settings/SettingsKey.h"
#include "texts/HorizontalSpace.h"
#include "texts/JoinedText.h"

#include <algorithm>
#include <array>
#include <optional>

namespace skelvane::TargetList {

namespace {

bool isSeparator(char c) {
    return c == ',' || c == ' ' || c == '\n';
}

// Reads like an unsigned 8-bit integer: digits after an optional sign; a minus sign passes only
// before zeros. The number read, or absent.
std::optional<int> octet(std::string_view part) {
    // The limit of three counts the sign and leading zeros: "007" reads as 7, but "0001" and
    // "+255" are refused. It also keeps the sum below far from overflow.
    if (part.empty() || part.size() > 3) {
        return std::nullopt;
    }
    const bool negative = part.front() == '-';
    if (part.front() == '+' || negative) {
        part.remove_prefix(1);
    }
    if (part.empty()) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : part) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    // "-0" gives 0 while "-1" is refused, and "256" is refused where "255" passes.
    if (negative ? value != 0 : value > 255) {
        return std::nullopt;
    }
    return value;
}

// The four numbers of a piece the rule accepts.
std::optional<std::array<int, 4>> octets(std::string_view piece) {
    std::array<int, 4> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const auto dot = piece.find('.');
        const bool last = i + 1 == numbers.size();
        if ((dot == std::string_view::npos) != last) {
            return std::nullopt; // fewer or more than four parts
        }
        // On the last part `dot` is npos, so substr takes all that remains.
        const auto number = octet(piece.substr(0, dot));
        if (!number) {
            return std::nullopt;
        }
        numbers[i] = *number;
        piece.remove_prefix(last ? piece.size() : dot + 1);
    }
    return numbers;
}

} // namespace

const std::vector<std::string>& defaultTargets() {
    // Parsed once, on the first call; later calls return a reference to the same list.
    static const std::vector<std::string> targets = parse(SettingsKey::internetTargets.fallback);
    return targets;
}

bool isIPv4(std::string_view piece) {
    return octets(piece).has_value();
}

std::optional<std::string> pingAddress(std::string_view target) {
    const auto numbers = octets(target);
    if (!numbers) {
        return std::nullopt;
    }
    std::string address;
    for (const int number : *numbers) {
        if (!address.empty()) {
            address += '.';
        }
        address += std::to_string(number);
    }
    return address;
}

std::vector<std::string> parse(std::string_view text) {
    return read(text).targets;
}

Parsed read(std::string_view text) {
    Parsed parsed;
    std::vector<std::string>& kept = parsed.targets;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = start;
        while (end < text.size() && !isSeparator(text[end])) {
            ++end;
        }
        const auto piece = trimHorizontalSpace(text.substr(start, end - start));
        if (!piece.empty() && !isIPv4(piece)) {
            parsed.leftOut.emplace_back(piece);
        } else if (!piece.empty() && std::find(kept.begin(), kept.end(), piece) == kept.end()) {
            kept.emplace_back(piece);
        }
        start = end + 1;
    }
    return parsed;
}

std::string join(const std::vector<std::string>& targets, std::string_view separator) {
    return joinedText(targets, separator);
}

} // namespace skelvane::TargetList
