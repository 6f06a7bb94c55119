/*
 * Finds the program that a desktop entry starts, and turns an entry's path into its id. The lines
 * are scanned for the Exec, Type and Hidden keys of the main group, the Exec value goes through
 * unescapeValue, and the result is split into arguments, from which a leading env and its
 * assignments are skipped. Unescaping has to come before splitting, because a \s turns into a
 * blank that can then separate arguments.
 */
#include "copies/DesktopEntry.h"

#include <vector>

namespace skelvane::DesktopEntry {

namespace {

// Undoes the escapes of a string value: \s, \n, \t, \r and \\.
std::string unescapeValue(std::string_view value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        switch (const char next = value[++i]) {
        case 's':
            text += ' ';
            break;
        case 'n':
            text += '\n';
            break;
        case 't':
            text += '\t';
            break;
        case 'r':
            text += '\r';
            break;
        default:
            text += '\\';
            text += next;
            break;
        }
    }
    return text;
}

// Splits an Exec command line into arguments: blanks separate, double quotes group, and inside
// quotes a backslash escapes the next character.
std::vector<std::string> arguments(std::string_view command) {
    std::vector<std::string> args;
    std::string current;
    // Kept apart from current, which can be empty inside an argument: a pair of quotes with
    // nothing between them still yields one empty argument.
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < command.size()) {
                current += command[++i];
            } else {
                current += c;
            }
        } else if (c == ' ' || c == '\t') {
            if (inArgument) {
                args.push_back(current);
                current.clear();
                inArgument = false;
            }
        } else {
            inArgument = true;
            if (c == '"') {
                quoted = true;
            } else {
                current += c;
            }
        }
    }
    // A quote left open runs to the end of the command, and what it gathered still counts as the
    // last argument.
    if (inArgument) {
        args.push_back(current);
    }
    return args;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    // The carriage return matters for files with CR LF line ends, whose group headers would
    // otherwise not compare equal.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

std::optional<std::string> execProgram(std::string_view text) {
    bool inMainGroup = false;
    std::optional<std::string> exec;
    std::string type;
    bool hidden = false;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const auto line = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.starts_with('[')) {
            // Another group's header switches the scan off, so the Exec of an action group does
            // not replace the main one.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inMainGroup || line.starts_with('#') || equals == std::string_view::npos) {
            continue;
        }
        const auto key = trimmed(line.substr(0, equals));
        const auto value = trimmed(line.substr(equals + 1));
        if (key == "Exec") {
            exec = unescapeValue(value);
        } else if (key == "Type") {
            type = value;
        } else if (key == "Hidden") {
            hidden = value == "true";
        }
    }
    if (type != "Application" || hidden || !exec) {
        return std::nullopt;
    }
    const auto args = arguments(*exec);
    // For env A=1 B=2 /opt/app, first moves from 1 to 3, and args[3] is the program.
    std::size_t first = 0;
    if (!args.empty() && (args[0] == "env" || args[0].ends_with("/env"))) {
        first = 1;
        while (first < args.size() && args[first].find('=') != std::string::npos) {
            ++first;
        }
    }
    // Reached for an empty command, and for an env followed by nothing but assignments.
    if (first >= args.size()) {
        return std::nullopt;
    }
    return args[first];
}

// Different paths can share an id: a/b.desktop and a-b.desktop both give a-b.desktop.
std::string id(std::string_view relativePath) {
    std::string text(relativePath);
    for (auto& c : text) {
        if (c == '/') {
            c = '-';
        }
    }
    return text;
}

} // namespace skelvane::DesktopEntry
