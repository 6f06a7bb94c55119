#pragma once

#include "panel/PanelSources.h"

namespace skelvane::test {

// What the panel reads besides its model: the standard thresholds, no minimum download, no UK
// nation, no speed-test runner and no file manager.
inline PanelSources panelSources() {
    PanelSources sources;
    sources.thresholds = [] { return Thresholds::standard(); };
    return sources;
}

} // namespace skelvane::test
