/*
 * Picks the server addresses out of resolver configuration text, one line at a time. nextWord()
 * eats a line from the left as a view, and the addresses are copied, so the result outlives the
 * text.
 */
#include "probes/ResolvConf.h"

#include <algorithm>

namespace skelvane::ResolvConf {

namespace {

// Counting the carriage return as blank keeps it off the address in files with CRLF line ends.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The next blank-separated word of `line`, removed from it.
std::string_view nextWord(std::string_view& line) {
    std::size_t start = 0;
    while (start < line.size() && isBlank(line[start])) {
        ++start;
    }
    std::size_t end = start;
    while (end < line.size() && !isBlank(line[end])) {
        ++end;
    }
    const std::string_view word = line.substr(start, end - start);
    line.remove_prefix(end);
    return word;
}

} // namespace

std::vector<std::string> nameservers(std::string_view text) {
    std::vector<std::string> servers;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        // The newline goes too; otherwise the next search would stop at it for ever.
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        line = line.substr(0, line.find_first_of("#;"));
        if (nextWord(line) != "nameserver") {
            continue;
        }
        if (const std::string_view address = nextWord(line); !address.empty()) {
            servers.emplace_back(address);
        }
    }
    return servers;
}

bool onlyResolvedStub(const std::vector<std::string>& servers) {
    // all_of is true for an empty list, so that case is ruled out first.
    return !servers.empty() &&
           std::ranges::all_of(servers, [](const std::string& s) { return s == "127.0.0.53"; });
}

} // namespace skelvane::ResolvConf
