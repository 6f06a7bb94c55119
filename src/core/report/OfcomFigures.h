#pragma once

#include <string>
#include <vector>

namespace skelvane {

// The UK regulator's figures that the report's UK appendix prints, with their sources.
struct OfcomFigures {
    std::string lossOfServicePerDay;
    std::string missedAppointment;
    std::string delayedStartPerDay;
    std::string compensationSource;
    std::string compensationURL;
    std::vector<std::string> compensationProviders;
    std::string speedsCodeSource;
    std::string speedsCodeURL;
    std::vector<std::string> speedsCodeProviders;

    // The figures built into this version, made once on first use.
    static const OfcomFigures& current();

    bool operator==(const OfcomFigures&) const = default;
};

} // namespace skelvane
