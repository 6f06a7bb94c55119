/*
 * Picks out the copies of the program that conflict with the running one and words a hint about
 * where they are. The list from conflicting is meant to go into hint, which asks place for a
 * phrase per copy, drops repeated phrases and joins the rest with list. Paths are compared as
 * text, component by component, and the disk is not consulted. The wording of the trash is passed
 * in, so a caller can obtain it from trashName first.
 */
#include "copies/OtherCopies.h"

#include <algorithm>
#include <array>
#include <set>

namespace skelvane::OtherCopies {

namespace {

// Components of a path with "~" expanded and ".", ".." and empty components resolved lexically.
std::vector<std::string> components(std::string_view path, std::string_view home) {
    // Only the user's own "~" is expanded; a component such as "~other" stays an ordinary name.
    std::string expanded(path);
    if (path == "~" || path.starts_with("~/")) {
        expanded = std::string(home) + std::string(path.substr(1));
    }
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The bound includes the size itself, which gives one last empty component for a path ending
    // in "/"; it is dropped below.
    while (start <= expanded.size()) {
        auto end = expanded.find('/', start);
        if (end == std::string::npos) {
            end = expanded.size();
        }
        const std::string part = expanded.substr(start, end - start);
        if (part == "..") {
            // A ".." at the root has nothing to remove and is ignored, so "/../a" gives just "a".
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    return parts;
}

std::string quoted(const std::string& name) {
    return "\u201C" + name + "\u201D";
}

// The words for a copy below the home folder, from what lies under it; empty when none fit.
std::string placeInHome(const std::vector<std::string>& below, std::string_view trashName) {
    // Requires at least one component below the home folder, which place ensures by comparing the
    // lengths.
    const std::string& first = below.front();
    if (first == "Downloads") {
        return "in Downloads";
    }
    if (first == "Desktop") {
        return "on the Desktop";
    }
    if (first == "Documents") {
        return "in Documents";
    }
    // The desktop's trash here is ~/.local/share/Trash; ~/.Trash is kept for home folders
    // shared with another system.
    const bool inTrash = first == ".Trash" || (below.size() > 2 && first == ".local" &&
                                               below[1] == "share" && below[2] == "Trash");
    if (inTrash) {
        return "in the " + std::string(trashName);
    }
    if (first == "Applications") {
        return "in the Applications folder in your home folder";
    }
    return {};
}

} // namespace

std::vector<AppCopy> conflicting(const std::vector<AppCopy>& copies, const std::string& currentPath,
                                 const std::optional<BuildId>& runningUUID) {
    std::vector<AppCopy> sorted = copies;
    // Sorting by path gives the same order however the copies were found, and stability lets the
    // first of several entries with one path win.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const AppCopy& a, const AppCopy& b) { return a.path < b.path; });
    // Starting with the current path leaves the running copy out by the same test that drops
    // duplicates.
    std::set<std::string> seen{currentPath};
    std::vector<AppCopy> result;
    for (auto& copy : sorted) {
        if (!seen.insert(copy.path).second) {
            continue;
        }
        // One shared identifier is enough, so a universal file matches through any of its slices.
        // When the running identifier is absent, or a copy has none, the copy counts as
        // conflicting.
        const bool sameBuild = runningUUID && std::find(copy.uuids.begin(), copy.uuids.end(),
                                                        *runningUUID) != copy.uuids.end();
        if (!sameBuild) {
            result.push_back(std::move(copy));
        }
    }
    return result;
}

std::optional<Hint> hint(const std::vector<AppCopy>& conflicting, std::string_view appName,
                         std::string_view home, std::string_view trashName) {
    if (conflicting.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> places;
    for (const auto& copy : conflicting) {
        auto words = place(copy.path, home, trashName);
        // Two copies in Downloads give the phrase once, though both still count in the title.
        if (std::find(places.begin(), places.end(), words) == places.end()) {
            places.push_back(std::move(words));
        }
    }
    const auto count = static_cast<long long>(conflicting.size());
    Hint hint;
    // The running copy is not in the list, hence the 1: two conflicting copies make "Three copies
    // of".
    hint.title = numberWord(count + 1) + " copies of " + std::string(appName);
    if (count == 1) {
        hint.detail = "Router checks may stop while both are on this computer. The other copy is " +
                      list(places) + ": keep one and delete the other.";
    } else {
        hint.detail =
            "Router checks may stop while they are all on this computer. The other copies are " +
            list(places) + ": keep one copy and delete the rest.";
    }
    return hint;
}

std::string place(std::string_view path, std::string_view home, std::string_view trashName) {
    const auto parts = components(path, home);
    const auto homeParts = components(home, home);
    // Strictly shorter, so the home folder itself does not count as below home. Comparing
    // components keeps /home/ab from matching a home of /home/a.
    if (homeParts.size() < parts.size() &&
        std::equal(homeParts.begin(), homeParts.end(), parts.begin())) {
        const std::vector<std::string> below(
            parts.begin() + static_cast<std::ptrdiff_t>(homeParts.size()), parts.end());
        // No fitting words is not the end: /home/u/tools/app falls through to the last line and
        // becomes in the “tools” folder.
        if (auto words = placeInHome(below, trashName); !words.empty()) {
            return words;
        }
    }
    if (!parts.empty() && parts[0] == "Applications") {
        return "in Applications";
    }
    // Something must follow the disk's name: /Volumes/Disk/app has three parts, whereas a file
    // directly in /Volumes is described by its folder.
    if (parts.size() > 2 && parts[0] == "Volumes") {
        return "on the " + quoted(parts[1]) + " disk";
    }
    // Removable disks are mounted at /media/<user>/<disk> or /run/media/<user>/<disk> here.
    if (parts.size() > 3 && parts[0] == "media") {
        return "on the " + quoted(parts[2]) + " disk";
    }
    if (parts.size() > 4 && parts[0] == "run" && parts[1] == "media") {
        return "on the " + quoted(parts[3]) + " disk";
    }
    // Names the parent folder, the last component but one. A file directly in the root has no such
    // component and gets "/".
    return "in the " + quoted(parts.size() < 2 ? "/" : parts[parts.size() - 2]) + " folder";
}

std::string list(const std::vector<std::string>& items) {
    if (items.empty()) {
        return {};
    }
    std::string text = items.front();
    for (std::size_t i = 1; i < items.size(); ++i) {
        // Three items are joined as "a, b and c", two as "a and b".
        text += (i + 1 == items.size() ? " and " : ", ") + items[i];
    }
    return text;
}

std::string numberWord(long long number) {
    static constexpr std::array<const char*, 9> words{"Two",   "Three", "Four", "Five", "Six",
                                                      "Seven", "Eight", "Nine", "Ten"};
    // The table starts at two, so number - 2 is the index: 3 gives words[1], "Three". Outside 2 to
    // 10 the digits are used, as in "11".
    if (number >= 2 && number <= 10) {
        return words[static_cast<std::size_t>(number - 2)];
    }
    return std::to_string(number);
}

std::string trashName(const std::optional<std::string>& region) {
    static const std::set<std::string> binRegions{"GB", "IE", "AU", "NZ", "ZA", "IN"};
    // An absent region gets "Trash", like a region outside the set. The codes are matched exactly,
    // so "gb" does not count.
    return region && binRegions.contains(*region) ? "Bin" : "Trash";
}

} // namespace skelvane::OtherCopies
