#include "snapshots/SnapshotScreens.h"

#include "panel/PanelController.h"
#include "panel/PanelModel.h"
#include "store/LogReader.h"
#include "store/LogStore.h"
#include "store/LogWriter.h"
#include "theme/ViewEngine.h"

#include <QSignalSpy>

#include <algorithm>
#include <map>
#include <memory>

#include <gtest/gtest.h>

namespace skelvane {
namespace {

constexpr Instant noon = 1'717'588'800; // 5 June 2024, UTC

Incident outage(Instant start) {
    Incident made;
    made.kind = IncidentKind::outage;
    made.start = start;
    made.lastFailing = start + 600;
    made.end = start + 600;
    made.endReason = IncidentEnd::recovered;
    return made;
}

// The panel over a log in memory, and the screens a debug run would photograph of it.
struct Rig {
    static PanelSources sources() {
        PanelSources sources;
        sources.thresholds = [] { return Thresholds::standard(); };
        return sources;
    }

    const DebugSnapshot::Screen& screen(const std::string& name) {
        screens = snapshotScreens(model, panel, {});
        const auto found = std::find_if(screens.begin(), screens.end(),
                                        [&](const auto& screen) { return screen.name == name; });
        EXPECT_NE(found, screens.end()) << name;
        return *found;
    }

    // Before the panel, which it outlives.
    ViewEngine views;
    std::unique_ptr<LogStore> store = LogStore::inMemory();
    LogWriter writer{*store};
    LogReader reader{*store};
    PanelModel model{writer,
                     reader,
                     nullptr,
                     ZonedCalendar("UTC"),
                     [] { return noon; },
                     [] { return std::vector<AppCopy>{}; }};
    PanelController panel{views, model, sources(), {}};
    std::vector<DebugSnapshot::Screen> screens;
};

// The detail picture shows an incident with a note when there is one, else the newest; it asks
// the panel for one layout per change (the refresh, the selection) and leaves nothing selected.
TEST(SnapshotScreensTest, PanelDetailPicksTheNotedIncidentAndLaysOutOncePerChange) {
    struct Case {
        const char* name;
        bool older;
        bool newer;
        bool noteOnOlder;
        const char* selected; // "older", "newer" or "none"
    };
    const Case cases[] = {
        {"an empty log selects nothing", false, false, false, "none"},
        {"no note: the newest", true, true, false, "newer"},
        {"a note: that incident, though older", true, true, true, "older"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        std::map<std::string, std::int64_t> ids{{"none", 0}};
        if (c.older) {
            ids["older"] = rig.store->insert(outage(noon - 5 * 3600));
            if (c.noteOnOlder) {
                rig.store->markReported(ids["older"], std::nullopt, "router restarted");
            }
        }
        if (c.newer) {
            ids["newer"] = rig.store->insert(outage(noon - 2 * 3600));
        }
        const DebugSnapshot::Screen& detail = rig.screen("panel-detail");
        QSignalSpy layouts(&rig.model, &PanelModel::layoutChangeNeeded);

        detail.before();
        EXPECT_EQ(rig.model.selected() ? rig.model.selected()->id : 0, ids.at(c.selected));
        EXPECT_EQ(layouts.count(), 2);

        detail.after();
        EXPECT_EQ(rig.model.selected(), std::nullopt);
        EXPECT_EQ(layouts.count(), 3);
    }
}

} // namespace
} // namespace skelvane
