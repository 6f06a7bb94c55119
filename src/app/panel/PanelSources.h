#pragma once

#include "model/Thresholds.h"

#include <functional>
#include <optional>
#include <string>

namespace skelvane {

class FileManager;
class SpeedTestRunner;

// What the panel's views read beyond the panel model. Settings are read anew on every
// evaluation; a null runner shows a speed-test row that never ran.
struct PanelSources {
    std::function<Thresholds()> thresholds;
    // The plan's minimum download in Mbps; 0 or less: none set.
    std::function<double()> minimumDownloadMbps = [] { return 0.0; };
    // Whether a UK nation is set, for the incident page's footnote.
    std::function<bool()> ukNationSet = [] { return false; };
    SpeedTestRunner* speed = nullptr;
    // Shows the other copies of the program; may be null.
    FileManager* fileManager = nullptr;
    // For the other-copies warning's words on where the copies are.
    std::string home;
    std::optional<std::string> region;
};

} // namespace skelvane
