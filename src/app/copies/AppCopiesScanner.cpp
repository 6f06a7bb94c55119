/*
 * Turns desktop entries and extra paths into a list of executables with their build identifiers,
 * then picks from it those that conflict with the running one. fromEnvironment() gathers the
 * places to look, registered() walks them, and conflicting() hands the result to OtherCopies
 * together with the running path and build-id. The places are fixed at construction, but each call
 * walks the folders again; only the running build-id is kept.
 */
#include "copies/AppCopiesScanner.h"

#include "copies/BuildIdFile.h"
#include "copies/DesktopEntry.h"
#include "copies/LogFiles.h"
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

// The path with symbolic links resolved, or absent when nothing exists there.
std::optional<std::string> resolved(const std::string& path) {
    // With the error-code overload nothing is thrown: a loop of links or a folder that may not be
    // searched counts as absent too.
    std::error_code error;
    const auto canonical = fs::canonical(path, error);
    if (error) {
        return std::nullopt;
    }
    return canonical.string();
}

} // namespace

AppCopiesScanner::AppCopiesScanner(Sources sources) : m_sources(std::move(sources)) {}

AppCopiesScanner::Sources AppCopiesScanner::fromEnvironment(const AppPaths& paths,
                                                            const DebugSwitches& switches) {
    Sources sources;
    sources.applicationFolders = paths.applicationFolders();
    sources.extraPaths = switches.otherCopies;
    const char* searchPath = std::getenv("PATH");
    sources.executableSearchPath = searchPath == nullptr ? "" : searchPath;
    // An executable deleted or replaced while it runs no longer resolves, and the path is then
    // empty.
    sources.runningPath = resolved("/proc/self/exe").value_or(std::string());
    sources.logs = {paths.logFile()};
    // The scratch log joins the real one rather than replacing it, so that the files of both are
    // skipped.
    if (switches.database) {
        sources.logs.push_back(*switches.database);
    }
    return sources;
}

std::optional<std::string> AppCopiesScanner::resolveProgram(const std::string& program) const {
    // A name with a slash is a path already and skips the search; a relative one counts from the
    // working directory.
    if (program.find('/') != std::string::npos) {
        return resolved(program);
    }
    for (const auto& dir : colonSeparated(m_sources.executableSearchPath)) {
        if (auto path = resolved(dir + "/" + program)) {
            return path;
        }
    }
    return std::nullopt;
}

std::vector<AppCopiesScanner::Registered> AppCopiesScanner::registered() const {
    std::vector<Registered> found;
    // Made anew for each scan, because a log's side files come and go and are known by inode.
    const LogFiles logFiles(m_sources.logs);
    // An entry id found in an earlier folder hides the same id in later ones.
    std::set<std::string> seenIds;
    for (const auto& folder : m_sources.applicationFolders) {
        std::error_code error;
        std::vector<fs::path> entries;
        // A missing or unreadable folder ends its walk without throwing, and what was found before
        // the error is kept. The increment overwrites an error left by is_regular_file, so a
        // dangling link does not end the walk.
        for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            if (it->path().extension() == ".desktop" && it->is_regular_file(error)) {
                entries.push_back(it->path());
            }
        }
        // Directory order is unspecified; sorting keeps the result, and the winner when two files
        // of one folder share an id, the same from run to run.
        std::sort(entries.begin(), entries.end());
        for (const auto& entry : entries) {
            const auto id = DesktopEntry::id(entry.lexically_relative(folder).string());
            // The id is claimed before the content is read, so an entry that starts another
            // program still hides the same id in later folders.
            if (!seenIds.insert(id).second) {
                continue;
            }
            const auto program = DesktopEntry::execProgram(RegularFile(entry, logFiles).readAll());
            // The name is compared as the entry writes it, before links are resolved:
            // "/opt/x/skelvane" and plain "skelvane" pass, "skelvane-old" does not.
            if (!program || fs::path(*program).filename() != programName) {
                continue;
            }
            if (auto path = resolveProgram(*program)) {
                found.push_back({id, {*path, buildIdsOfFile(*path, logFiles)}});
            }
        }
    }
    for (const auto& extra : m_sources.extraPaths) {
        // Extra paths need not bear the program's name, only exist.
        if (auto path = resolved(extra)) {
            found.push_back({"", {*path, buildIdsOfFile(*path, logFiles)}});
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
        // This link leads to the file being run even after another one took its path, so the id is
        // that of the running code.
        auto ids = buildIdsOfFile("/proc/self/exe");
        return ids.empty() ? std::nullopt : std::optional<BuildId>(std::move(ids.front()));
    }();
    return id;
}

} // namespace skelvane
