#pragma once

#include "../panel/PanelTestSources.h"
#include "panel/PanelController.h"
#include "panel/PanelModel.h"
#include "store/LogReader.h"
#include "store/LogStore.h"
#include "store/LogWriter.h"
#include "theme/ViewEngine.h"

#include <memory>
#include <vector>

namespace skelvane::test {

// The panel window over an empty log without an engine, its requests unconnected.
struct EmptyLogPanel {
    // Before the panel and its views, which it outlives.
    ViewEngine views;
    std::unique_ptr<LogStore> store = LogStore::inMemory();
    LogWriter writer{*store};
    LogReader reader{*store};
    PanelModel model{writer,
                     reader,
                     nullptr,
                     ZonedCalendar("UTC"),
                     [] { return 1'717'588'800.0; },
                     [] { return std::vector<AppCopy>{}; }};
    PanelController panel{views, model, panelSources()};
};

} // namespace skelvane::test
