/*
 * Judges from the DNS server addresses and the primary interface's name whether a tunnel or local
 * resolver is in use. tunnelActive() tries the servers first and falls back to the interface name.
 * An address is trimmed, then either matched as IPv6 text or split at its dots into four octets.
 * No state is kept between calls.
 */
#include "model/TunnelDetector.h"

#include <array>
#include <charconv>
#include <string_view>

namespace skelvane::TunnelDetector {

namespace {

// Tab and the Unicode space separators, in UTF-8; line breaks are deliberately not trimmed.
constexpr std::array<std::string_view, 18> blanks{"\t",           " ",
                                                  "\xc2\xa0",     "\xe1\x9a\x80",
                                                  "\xe2\x80\x80", "\xe2\x80\x81",
                                                  "\xe2\x80\x82", "\xe2\x80\x83",
                                                  "\xe2\x80\x84", "\xe2\x80\x85",
                                                  "\xe2\x80\x86", "\xe2\x80\x87",
                                                  "\xe2\x80\x88", "\xe2\x80\x89",
                                                  "\xe2\x80\x8a", "\xe2\x80\xaf",
                                                  "\xe2\x81\x9f", "\xe3\x80\x80"};

// Strips blanks from both ends until a whole pass removes nothing. One pass is not enough for
// mixed blanks: with a space before a tab, the tab is tested first and only goes in the second
// pass. The result points into the caller's text, which must outlive it.
std::string_view trimmed(std::string_view text) {
    bool changed = true;
    while (changed) {
        changed = false;
        for (const std::string_view blank : blanks) {
            if (text.starts_with(blank)) {
                text.remove_prefix(blank.size());
                changed = true;
            }
            if (text.ends_with(blank)) {
                text.remove_suffix(blank.size());
                changed = true;
            }
        }
    }
    return text;
}

// The standard unsigned 8-bit parse: decimal digits with leading zeros, an optional "+", and
// "-" followed only by zeros reading as 0.
bool isOctet(std::string_view piece) {
    if (piece.empty()) {
        return false;
    }
    // "-0" and "-000" pass; "-1" and a lone "-" do not.
    if (piece.front() == '-') {
        piece.remove_prefix(1);
        return !piece.empty() && piece.find_first_not_of('0') == std::string_view::npos;
    }
    // std::from_chars accepts no leading plus, so it is removed here. The digit check below then
    // rejects a second sign, as in "+-5".
    if (piece.front() == '+') {
        piece.remove_prefix(1);
    }
    if (piece.empty() || piece.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    // "007" reads as 7. A number too large for unsigned comes back as an error instead of wrapping
    // into the valid range.
    unsigned value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    return error == std::errc() && end == piece.data() + piece.size() && value <= 255;
}

} // namespace

bool isLocalResolver(const std::string& address) {
    std::string text(trimmed(address));
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    if (text == "::1" || text == "0:0:0:0:0:0:0:1") {
        return true;
    }
    std::array<std::string_view, 4> pieces;
    std::size_t count = 0;
    std::string_view rest(text);
    while (true) {
        const std::size_t dot = rest.find('.');
        // Tested before the store, so a fifth piece, as in "127.0.0.0.1", ends the parse instead
        // of writing past the array.
        if (count == pieces.size()) {
            return false;
        }
        pieces[count++] = rest.substr(0, dot);
        if (dot == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(dot + 1);
    }
    if (count != 4) {
        return false;
    }
    for (const std::string_view piece : pieces) {
        if (!isOctet(piece)) {
            return false;
        }
    }
    return pieces[0] == "127";
}

bool isTunnelInterface(const std::optional<std::string>& name) {
    if (!name) {
        return false;
    }
    // Prefixes, so that numbered names such as "utun3" match.
    for (const std::string_view prefix : {"utun", "ipsec", "ppp"}) {
        if (std::string_view(*name).starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

bool tunnelActive(const std::vector<std::string>& dnsServers,
                  const std::optional<std::string>& primaryInterface) {
    for (const std::string& server : dnsServers) {
        if (isLocalResolver(server)) {
            return true;
        }
    }
    return isTunnelInterface(primaryInterface);
}

} // namespace skelvane::TunnelDetector
