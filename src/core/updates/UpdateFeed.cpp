/*
 * Turns the feed's JSON text into a version and a page address, or into the reason for refusing
 * it, and decides which of two versions is newer. Parsing checks the JSON shape first, then the
 * version's numbers, then the address, and stops at the first failure. The address check cuts off
 * scheme, authority and port in turn and hands the host to the IPv4, IPv6 or host-name check. All
 * of this looks at the text alone: no name is resolved and nothing is fetched.
 */
#include "updates/UpdateFeed.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>

namespace skelvane {

namespace {

constexpr long largestComponent = 999'999'999;
constexpr std::size_t longestPage = 2000;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The value of a run of at most five digits.
int smallNumber(std::string_view digits) {
    int value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

bool isLetterOrDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Four dotted decimal numbers of 0 to 255, without leading zeros.
bool isIPv4(std::string_view host) {
    int parts = 0;
    std::size_t start = 0;
    // `<=` gives the empty part after a trailing dot a turn of its own, so "1.2.3.4." is refused,
    // as is an empty host.
    while (start <= host.size()) {
        const std::size_t dot = std::min(host.find('.', start), host.size());
        const std::string_view part = host.substr(start, dot - start);
        // The length and digit tests must come before smallNumber, which ignores conversion errors
        // and relies on a short run of digits.
        if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), isDigit) ||
            (part.size() > 1 && part[0] == '0') || smallNumber(part) > 255) {
            return false;
        }
        ++parts;
        start = dot + 1;
    }
    return parts == 4;
}

// Up to eight groups of one to four hex digits separated by colons, with at most one "::" for
// a run of zero groups, and possibly an IPv4 address for the last two.
bool isIPv6(std::string_view host) {
    const std::size_t gap = host.find("::");
    // Searching from one past the first match also catches ":::", where the two pairs overlap.
    if (gap != std::string_view::npos && host.find("::", gap + 1) != std::string_view::npos) {
        return false;
    }
    int groups = 0;
    const auto countGroups = [&groups](std::string_view text, bool last) {
        // One side of "::" may be empty, as in "::1". An empty host without "::" also passes here
        // but then fails the count of eight.
        if (text.empty()) {
            return true;
        }
        std::size_t start = 0;
        while (true) {
            const std::size_t colon = std::min(text.find(':', start), text.size());
            const std::string_view group = text.substr(start, colon - start);
            if (last && colon == text.size() && group.find('.') != std::string_view::npos) {
                groups += 2;
                return isIPv4(group);
            }
            if (group.empty() || group.size() > 4 ||
                !std::all_of(group.begin(), group.end(), isHexDigit)) {
                return false;
            }
            ++groups;
            if (colon == text.size()) {
                return true;
            }
            start = colon + 1;
        }
    };
    if (gap == std::string_view::npos) {
        return countGroups(host, true) && groups == 8;
    }
    // Both calls add to the same count. It must stay below 8 because "::" stands for at least one
    // group.
    return countGroups(host.substr(0, gap), false) && countGroups(host.substr(gap + 2), true) &&
           groups < 8;
}

// Dot-separated labels of letters, digits and inner hyphens, each of 1 to 63 characters, 253 in
// all; the last label is not all digits (that would be a mistyped address).
bool isHostName(std::string_view host) {
    if (host.empty() || host.size() > 253) {
        return false;
    }
    std::size_t start = 0;
    // Declared outside the loop because the last label is looked at once more after it.
    std::string_view label;
    while (start <= host.size()) {
        const std::size_t dot = std::min(host.find('.', start), host.size());
        label = host.substr(start, dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-' ||
            !std::all_of(label.begin(), label.end(),
                         [](char c) { return isLetterOrDigit(c) || c == '-'; })) {
            return false;
        }
        start = dot + 1;
    }
    return !std::all_of(label.begin(), label.end(), isDigit);
}

// An optional port: one to five digits, 1 to 65535.
bool isPort(std::string_view port) {
    return !port.empty() && port.size() <= 5 && std::all_of(port.begin(), port.end(), isDigit) &&
           smallNumber(port) >= 1 && smallNumber(port) <= 65535;
}

// An http or https address whose host is a valid name or address, with no user part, and
// nothing in it that a URL may not carry bare (a "%" starts two hex digits).
bool isWebAddress(std::string_view page) {
    std::string lower(page.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::size_t hostStart = lower.starts_with("https://")  ? 8
                                  : lower.starts_with("http://") ? 7
                                                                 : 0;
    if (hostStart == 0 || page.size() > longestPage) {
        return false;
    }
    // Bytes from 0x7f up are refused too, so a host name with other letters has to arrive in its
    // ASCII form.
    const bool bare = std::none_of(page.begin(), page.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte >= 0x7f || c == '"' || c == '<' || c == '>' || c == '\\' ||
               c == '{' || c == '}' || c == '|' || c == '^' || c == '`';
    });
    for (std::size_t i = page.find('%'); bare && i != std::string_view::npos;
         i = page.find('%', i + 1)) {
        // Both digits must lie inside the text: a "%4" at the very end is refused, "%41" there is
        // accepted.
        if (i + 2 >= page.size() || !isHexDigit(page[i + 1]) || !isHexDigit(page[i + 2])) {
            return false;
        }
    }
    if (!bare) {
        return false;
    }
    const std::string_view rest = page.substr(hostStart);
    // A query or fragment may follow the host without a slash, so any of the three characters ends
    // the authority; with none of them it is the whole rest.
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) {
        return false; // a user part can make the page look like another host's
    }
    std::string_view host = authority;
    std::string_view port;
    bool hasPort = false;
    // IPv6 hosts stand in brackets because their own colons could not be told from the one before
    // the port. Only nothing or ":port" may follow the closing bracket.
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            return false;
        }
        host = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty() && !after.starts_with(':')) {
            return false;
        }
        hasPort = !after.empty();
        port = hasPort ? after.substr(1) : after;
        if (!isIPv6(host)) {
            return false;
        }
    } else {
        // Splitting at the first colon leaves any further one in the port, where the digit test
        // refuses it. An unbracketed IPv6 address therefore fails.
        const std::size_t colon = authority.find(':');
        hasPort = colon != std::string_view::npos;
        host = authority.substr(0, colon);
        port = hasPort ? authority.substr(colon + 1) : std::string_view();
        if (!isIPv4(host) && !isHostName(host)) {
            return false;
        }
    }
    return !hasPort || isPort(port);
}

} // namespace

std::optional<std::vector<long>> versionNumbers(std::string_view version) {
    std::vector<long> numbers;
    long current = 0;
    bool digits = false;
    for (const char c : version) {
        if (c == '.') {
            // `digits` tells an empty component from a real 0: "1..2" and ".1" stop here, while
            // "1.0.2" goes on.
            if (!digits) {
                return std::nullopt;
            }
            numbers.push_back(current);
            current = 0;
            digits = false;
        } else if (c >= '0' && c <= '9') {
            current = current * 10 + (c - '0');
            digits = true;
            if (current > largestComponent) {
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    // The last component has no dot after it, so it is checked and stored here. An empty text and
    // a trailing dot both end up refused.
    if (!digits) {
        return std::nullopt;
    }
    numbers.push_back(current);
    return numbers;
}

bool isNewerVersion(std::string_view offered, std::string_view running) {
    auto a = versionNumbers(offered);
    auto b = versionNumbers(running);
    if (!a || !b) {
        return false;
    }
    // Padding makes "1.2" and "1.2.0" equal; a bare vector comparison would call the longer one
    // greater. The comparison is by number, so 1.10 is newer than 1.9.
    const std::size_t length = std::max(a->size(), b->size());
    a->resize(length, 0);
    b->resize(length, 0);
    return *a > *b;
}

std::variant<UpdateFeed, std::string> UpdateFeed::parse(std::string_view text) {
    // With `false` the parser throws nothing on bad text but returns a discarded value, which is
    // not an object and so fails the next test.
    const nlohmann::json feed = nlohmann::json::parse(text, nullptr, false);
    if (!feed.is_object()) {
        return std::string("not a JSON object");
    }
    const auto version = feed.find("version");
    const auto page = feed.find("downloadPage");
    if (version == feed.end() || !version->is_string()) {
        return std::string("no version text");
    }
    if (page == feed.end() || !page->is_string()) {
        return std::string("no downloadPage text");
    }
    UpdateFeed parsed{version->get<std::string>(), page->get<std::string>()};
    if (!versionNumbers(parsed.version)) {
        return std::string("the version is not dotted numbers");
    }
    if (!isWebAddress(parsed.downloadPage)) {
        return std::string("the downloadPage is not an http or https address");
    }
    return parsed;
}

} // namespace skelvane
