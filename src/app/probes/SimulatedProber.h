#pragma once

#include "probes/CycleRunner.h"
#include "texts/EnumText.h"

#include <filesystem>

namespace skelvane {

// A debug prober that lets the live runner see a provider or router outage on demand: the text
// of a control file, read again every cycle, picks the scenario.
class SimulatedProber final : public CycleProbing {
public:
    enum class Scenario { provider, router, real };

    // Nothing answers these documentation addresses.
    static const std::vector<std::string> targets; // 192.0.2.1, 192.0.2.2, 192.0.2.3
    static constexpr const char* httpURL = "https://192.0.2.4/";
    static constexpr const char* routerAddress = "192.0.2.9"; // router of the `router` scenario

    SimulatedProber(std::filesystem::path controlFile, CycleRunner real);

    // "provider" or "router", ignoring case and surrounding white space; anything else, and an
    // unreadable file, is `real`.
    Scenario scenario() const;

    void run(Instant time, RoutingInfo routing, LinkInfo link, Completion completion) override;
    // Blocking, like CycleRunner::measure.
    CycleSample measure(Instant time, const RoutingInfo& routing, const LinkInfo& link) const;

    const std::filesystem::path& controlFile() const { return m_controlFile; }

private:
    std::filesystem::path m_controlFile;
    CycleRunner m_real;
    ProbeWorker m_worker; // last member: joins its threads before the fields above go away
};

template <> struct EnumNames<SimulatedProber::Scenario> {
    static constexpr std::array<std::string_view, 3> names{"provider", "router", "real"};
};

} // namespace skelvane
