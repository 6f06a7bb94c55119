#pragma once

#include "settings/SettingsTab.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace skelvane {

// Carries out the program's URLs ("skelvane://show", "skelvane://settings/monitoring", ...)
// that other programs open. They are refused unless the user allows them or the run is a debug
// run; accepted ones that arrive before the launch has built the panel and the tray icon wait
// for its end. Main thread only.
class URLCommandHandler {
public:
    // What the commands do; each action is carried out completely before the next URL.
    struct Actions {
        std::function<void()> show;      // the panel under the tray icon
        std::function<void()> hide;      // the panel away when it is shown
        std::function<void()> speedTest; // a manual speed test
        std::function<void()> report;    // the panel away, then the report export
        std::function<void(std::optional<SettingsTab>)> settings; // none: the tab shown last
    };

    // `accepting` tells, when URLs arrive, whether they are to be carried out.
    URLCommandHandler(std::function<bool()> accepting, Actions actions);

    // The URLs of one open event, in order: dropped with one debug line when not accepting,
    // else carried out now, or kept until launchFinished().
    void open(const std::vector<std::string>& urls);
    // Carries out the URLs kept during launch; every later accepted URL is carried out at once.
    void launchFinished();

private:
    void handle(const std::vector<std::string>& urls);

    std::function<bool()> m_accepting;
    Actions m_actions;
    bool m_launched = false;
    std::vector<std::string> m_pending;
};

} // namespace skelvane
