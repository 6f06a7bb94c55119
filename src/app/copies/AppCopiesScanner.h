#pragma once

#include "copies/AppCopy.h"
#include "environment/AppPaths.h"
#include "environment/DebugSwitches.h"

#include <optional>
#include <string>
#include <vector>

namespace skelvane {

// Finds the copies of the program on this computer: the executables that the desktop entries of
// the XDG applications folders start under the name "skelvane", plus, in a debug run, the paths
// listed in SKELVANE_OTHER_COPIES.
class AppCopiesScanner {
public:
    // Where to look; `fromEnvironment()` gives the real places.
    struct Sources {
        std::vector<std::string> applicationFolders; // in order of precedence
        std::vector<std::string> extraPaths;         // SKELVANE_OTHER_COPIES in a debug run
        std::string executableSearchPath;            // PATH, for entries naming a bare program
        std::string runningPath;                     // this executable, symbolic links resolved
        std::vector<std::string> logs;               // the log databases, whose files are skipped
    };

    struct Registered {
        std::string entryId; // the desktop entry's id; empty for an extra path
        AppCopy copy;
    };

    explicit AppCopiesScanner(Sources sources);
    static Sources fromEnvironment(const AppPaths& paths, const DebugSwitches& switches);

    // Every copy found, the running one included when an entry starts it; not de-duplicated.
    std::vector<Registered> registered() const;

    // The copies that can take this copy's local network access.
    std::vector<AppCopy> conflicting() const;

    const std::string& runningPath() const { return m_sources.runningPath; }

    // This executable's GNU build-id, read once.
    static const std::optional<BuildId>& runningUUID();

private:
    std::optional<std::string> resolveProgram(const std::string& program) const;

    Sources m_sources;
};

} // namespace skelvane
