#pragma once

#include "model/Thresholds.h"
#include "monitor/MonitorEngine.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace skelvane {

class AppSettings;
class CycleProbing;

// Hands the monitoring settings to the engine after every settings change: the lookup switch
// each time, and thresholds, interval and targets with a new prober only when they differ from
// what it handed last (nothing is remembered at launch, so the first change always hands them).
class MonitorSettings {
public:
    using ProberFactory = std::function<std::shared_ptr<CycleProbing>(std::vector<std::string>)>;
    using LookupFactory = std::function<MonitorEngine::NetworkLookup()>;

    MonitorSettings(MonitorEngine& engine, const AppSettings& settings, ProberFactory prober,
                    LookupFactory lookup);

    // Installs the lookup hook when the setting is on and none is installed, removes it when
    // the setting is off; anything else leaves the hook as it is.
    void applyNetworkLookup();
    void apply();

private:
    struct Applied {
        Thresholds thresholds;
        double interval = 0;
        std::vector<std::string> targets;
        bool operator==(const Applied&) const = default;
    };

    MonitorEngine& m_engine;
    const AppSettings& m_settings;
    ProberFactory m_prober;
    LookupFactory m_lookup;
    std::optional<Applied> m_applied;
};

} // namespace skelvane
