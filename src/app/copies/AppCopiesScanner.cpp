#include "copies/AppCopiesScanner.h"

#include "copies/BuildIdFile.h"
#include "copies/DesktopEntry.h"
#include "copies/OtherCopies.h"
#include "copies/RegularFile.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace skelvane {

namespace {

constexpr std::string_view programName = "skelvane";

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::vector<std::string> splitPaths(const std::string& text) {
    std::vector<std::string> pieces;
    std::stringstream stream(text);
    std::string piece;
    while (std::getline(stream, piece, ':')) {
        if (!piece.empty()) {
            pieces.push_back(piece);
        }
    }
    return pieces;
}

// The path with symbolic links resolved, or absent when nothing exists there.
std::optional<std::string> resolved(const std::string& path) {
    std::error_code error;
    const auto canonical = fs::canonical(path, error);
    if (error) {
        return std::nullopt;
    }
    return canonical.string();
}

} // namespace

AppCopiesScanner::AppCopiesScanner(Sources sources) : m_sources(std::move(sources)) {}

AppCopiesScanner::Sources AppCopiesScanner::fromEnvironment() {
    Sources sources;
    std::string dataHome = environment("XDG_DATA_HOME");
    if (dataHome.empty() || dataHome.front() != '/') {
        dataHome = environment("HOME") + "/.local/share";
    }
    std::string dataDirs = environment("XDG_DATA_DIRS");
    if (dataDirs.empty()) {
        dataDirs = "/usr/local/share:/usr/share";
    }
    sources.applicationFolders.push_back(dataHome + "/applications");
    for (const auto& dir : splitPaths(dataDirs)) {
        sources.applicationFolders.push_back(dir + "/applications");
    }
    if (environment("SKELVANE_DEBUG") == "1") {
        sources.extraPaths = splitPaths(environment("SKELVANE_OTHER_COPIES"));
    }
    sources.executableSearchPath = environment("PATH");
    sources.runningPath = resolved("/proc/self/exe").value_or(std::string());
    return sources;
}

std::optional<std::string> AppCopiesScanner::resolveProgram(const std::string& program) const {
    if (program.find('/') != std::string::npos) {
        return resolved(program);
    }
    for (const auto& dir : splitPaths(m_sources.executableSearchPath)) {
        if (auto path = resolved(dir + "/" + program)) {
            return path;
        }
    }
    return std::nullopt;
}

std::vector<AppCopiesScanner::Registered> AppCopiesScanner::registered() const {
    std::vector<Registered> found;
    // An entry id found in an earlier folder hides the same id in later ones.
    std::set<std::string> seenIds;
    for (const auto& folder : m_sources.applicationFolders) {
        std::error_code error;
        std::vector<fs::path> entries;
        for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            if (it->path().extension() == ".desktop" && it->is_regular_file(error)) {
                entries.push_back(it->path());
            }
        }
        std::sort(entries.begin(), entries.end());
        for (const auto& entry : entries) {
            const auto id = DesktopEntry::id(entry.lexically_relative(folder).string());
            if (!seenIds.insert(id).second) {
                continue;
            }
            const auto program = DesktopEntry::execProgram(RegularFile(entry).readAll());
            if (!program || fs::path(*program).filename() != programName) {
                continue;
            }
            if (auto path = resolveProgram(*program)) {
                found.push_back({id, {*path, buildIdsOfFile(*path)}});
            }
        }
    }
    for (const auto& extra : m_sources.extraPaths) {
        if (auto path = resolved(extra)) {
            found.push_back({"", {*path, buildIdsOfFile(*path)}});
        }
    }
    return found;
}

std::vector<AppCopy> AppCopiesScanner::conflicting() const {
    std::vector<AppCopy> copies;
    for (auto& entry : registered()) {
        copies.push_back(std::move(entry.copy));
    }
    return OtherCopies::conflicting(copies, m_sources.runningPath, runningUUID());
}

const std::optional<BuildId>& AppCopiesScanner::runningUUID() {
    static const std::optional<BuildId> id = []() -> std::optional<BuildId> {
        auto ids = buildIdsOfFile("/proc/self/exe");
        return ids.empty() ? std::nullopt : std::optional<BuildId>(std::move(ids.front()));
    }();
    return id;
}

} // namespace skelvane
