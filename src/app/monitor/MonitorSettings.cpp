/*
 * Passes settings to the engine in two independent steps, run by apply(). The lookup hook is
 * judged against what the engine holds now, while thresholds, interval and targets are judged
 * against the copy in m_applied.
 */
#include "monitor/MonitorSettings.h"

#include "debug/Log.h"
#include "settings/AppSettings.h"
#include "texts/JoinedText.h"

namespace skelvane {

MonitorSettings::MonitorSettings(MonitorEngine& engine, const AppSettings& settings,
                                 ProberFactory prober, LookupFactory lookup)
    : m_engine(engine), m_settings(settings), m_prober(std::move(prober)),
      m_lookup(std::move(lookup)) {}

void MonitorSettings::applyNetworkLookup() {
    const bool wanted = m_settings.publicNetworkLookup();
    // Acts only on a change: setting the hook again would drop the answer of a request still
    // running.
    if (m_engine.hasNetworkLookup() && !wanted) {
        m_engine.setNetworkLookup(nullptr);
        Log::debug([] { return std::string("public network lookup off"); });
    } else if (!m_engine.hasNetworkLookup() && wanted) {
        m_engine.setNetworkLookup(m_lookup());
        Log::debug([] { return std::string("public network lookup on"); });
    }
}

void MonitorSettings::apply() {
    applyNetworkLookup();
    // Targets compare in order, so the same ones rearranged count as a change and get a new
    // prober.
    Applied current{m_settings.thresholds(), m_settings.monitorInterval(),
                    m_settings.internetTargets()};
    if (m_applied == current) {
        return;
    }
    m_applied = current;
    m_engine.apply(current.thresholds, current.interval, m_prober(current.targets));
    // The casts cut fractions for the log only: an interval of 2.5 shows as 2.
    Log::debug([&] {
        return "monitor settings: every " +
               std::to_string(static_cast<long long>(current.interval)) + " s, over " +
               std::to_string(static_cast<long long>(current.thresholds.latencyMs)) + " ms or " +
               std::to_string(static_cast<long long>(current.thresholds.internetLoss * 100)) +
               "% loss, targets " + joinedText(current.targets, ",");
    });
}

} // namespace skelvane
