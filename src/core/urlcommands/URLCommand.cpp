/*
 * Reads a command URL by narrowing views of it: scheme, then authority, then the first path
 * component. The host is looked up in a fixed table, and only the settings command goes on to read
 * a tab name. Input that does not fit ends as a kind or a flag in the result instead of an error.
 * A separate function rewrites a URL so that it can stand in a log line.
 */
#include "urlcommands/URLCommand.h"

#include "texts/TextCase.h"

#include <array>
#include <cctype>

namespace skelvane {

namespace {

constexpr std::string_view scheme = "skelvane";
constexpr std::size_t loggableLength = 2000;

bool isSchemeCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

// The scheme before the first ":", when the text starts with one (a letter, then letters,
// digits, "+", "-" or ".").
std::optional<std::string_view> schemeOf(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 ||
        std::isalpha(static_cast<unsigned char>(url[0])) == 0) {
        return std::nullopt;
    }
    for (const char c : url.substr(0, colon)) {
        if (!isSchemeCharacter(c)) {
            return std::nullopt;
        }
    }
    return url.substr(0, colon);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

std::string percentDecoded(std::string_view text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "%" without two hex digits after it is copied as it stands. "%41" gives 4 * 16 + 1 =
        // 65, "A", and skips the two digits.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                result += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

// The match is exact, so the caller has to lower the host first.
URLCommand::Kind commandNamed(std::string_view host) {
    using Kind = URLCommand::Kind;
    constexpr std::array<std::pair<std::string_view, Kind>, 5> commands{{
        {"show", Kind::show},
        {"hide", Kind::hide},
        {"speedtest", Kind::speedTest},
        {"report", Kind::report},
        {"settings", Kind::settings},
    }};
    for (const auto& [name, kind] : commands) {
        if (host == name) {
            return kind;
        }
    }
    return Kind::unknown;
}

} // namespace

bool URLCommand::isOurs(std::string_view url) {
    const auto found = schemeOf(url);
    return found && lowerCased(*found) == scheme;
}

URLCommand URLCommand::parse(std::string_view url) {
    URLCommand command;
    if (!isOurs(url)) {
        return command;
    }
    // isOurs has already found a colon, so the search cannot fail here.
    std::string_view rest = url.substr(url.find(':') + 1);
    // The query and fragment go before the path is split, so a slash or "@" inside them cannot be
    // taken for part of the host or path.
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (!rest.starts_with("//")) {
        command.kind = Kind::unknown; // "skelvane:show" has a path, not a host
        return command;
    }
    rest.remove_prefix(2);
    const auto pathStart = rest.find('/');
    std::string_view authority = rest.substr(0, pathStart);
    const std::string_view path =
        pathStart == std::string_view::npos ? std::string_view() : rest.substr(pathStart);
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    authority = authority.substr(0, authority.find(':'));
    command.kind = authority.empty() ? Kind::unknown : commandNamed(lowerCased(authority));
    if (command.kind != Kind::settings) {
        return command;
    }
    // The first non-empty component after the root.
    std::string_view components = path;
    while (components.starts_with('/')) {
        components.remove_prefix(1);
    }
    // The component is cut off before decoding, so an encoded slash, "%2F", stays inside the name
    // instead of ending it.
    const std::string tabName =
        lowerCased(percentDecoded(components.substr(0, components.find('/'))));
    if (!tabName.empty()) {
        command.tab = SettingsTabs::fromURLName(tabName);
        command.unknownTab = !command.tab;
    }
    return command;
}

std::string URLCommand::loggable(std::string_view url) {
    constexpr std::string_view hex = "0123456789ABCDEF";
    std::string text;
    // The cut counts bytes of the URL before encoding. Each can become three characters, so the
    // result may reach 6,000.
    for (const char c : url.substr(0, loggableLength)) {
        // Taken as unsigned because a negative char would pass for a control character and give a
        // wrong index into `hex`. A line feed, 0x0A, becomes "%0A".
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f) {
            text += '%';
            text += hex[byte >> 4];
            text += hex[byte & 0xf];
        } else {
            text += c;
        }
    }
    return text;
}

} // namespace skelvane
