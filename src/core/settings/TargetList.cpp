#include "settings/TargetList.h"

#include "texts/HorizontalSpace.h"
#include "texts/JoinedText.h"

#include <algorithm>

namespace skelvane::TargetList {

namespace {

bool isSeparator(char c) {
    return c == ',' || c == ' ' || c == '\n';
}

// Reads like an unsigned 8-bit integer: digits after an optional sign; a minus sign passes only
// before zeros.
bool isOctet(std::string_view part) {
    if (part.empty() || part.size() > 3) {
        return false;
    }
    const bool negative = part.front() == '-';
    if (part.front() == '+' || negative) {
        part.remove_prefix(1);
    }
    if (part.empty()) {
        return false;
    }
    int value = 0;
    for (const char c : part) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return negative ? value == 0 : value <= 255;
}

} // namespace

const std::vector<std::string>& defaultTargets() {
    static const std::vector<std::string> targets{"1.1.1.1", "8.8.8.8", "9.9.9.9"};
    return targets;
}

bool isIPv4(std::string_view piece) {
    int parts = 0;
    while (true) {
        const auto dot = piece.find('.');
        if (!isOctet(piece.substr(0, dot))) {
            return false;
        }
        ++parts;
        if (dot == std::string_view::npos) {
            return parts == 4;
        }
        piece.remove_prefix(dot + 1);
    }
}

std::vector<std::string> parse(std::string_view text) {
    std::vector<std::string> kept;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = start;
        while (end < text.size() && !isSeparator(text[end])) {
            ++end;
        }
        const auto piece = trimHorizontalSpace(text.substr(start, end - start));
        if (!piece.empty() && isIPv4(piece) &&
            std::find(kept.begin(), kept.end(), piece) == kept.end()) {
            kept.emplace_back(piece);
        }
        start = end + 1;
    }
    return kept;
}

std::string join(const std::vector<std::string>& targets, std::string_view separator) {
    return joinedText(targets, separator);
}

} // namespace skelvane::TargetList
