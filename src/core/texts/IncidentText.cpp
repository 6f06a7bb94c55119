/*
 * Holds the fixed English wording for incidents: short labels for the fault side, the kind and the
 * ending, and a full sentence explaining the fault side. The label overloads are chosen by the
 * enumeration passed in.
 */
#include "texts/IncidentText.h"

namespace skelvane {

std::string_view label(Fault fault) {
    switch (fault) {
    case Fault::provider:
        return "Provider line";
    case Fault::router:
        return "Router";
    case Fault::dns:
        return "DNS";
    case Fault::thisMac:
        return "This computer";
    case Fault::unknown:
        return "Side unknown";
    case Fault::slow:
        return "Slow";
    }
    // A value outside the enumeration reads like the unknown fault; explanation() falls back in
    // the same way, so the two texts agree.
    return "Side unknown";
}

std::string_view explanation(Fault fault) {
    switch (fault) {
    case Fault::provider:
        return "Your router answered; the line to your provider did not.";
    case Fault::router:
        return "Your router did not answer, so the fault was at or before the router.";
    case Fault::dns:
        return "The internet answered by address, but website names did not resolve (DNS).";
    case Fault::thisMac:
        return "This computer had no network: Wi-Fi was off or the cable was out.";
    case Fault::unknown:
        return "The router could not be checked, so the side of the fault is unknown.";
    case Fault::slow:
        return "The connection worked but was over the latency or loss limits.";
    }
    return "The router could not be checked, so the side of the fault is unknown.";
}

std::string_view label(IncidentKind kind) {
    // Only a slowdown is tested for, so every other value reads "Outage".
    return kind == IncidentKind::slowdown ? "Slowdown" : "Outage";
}

std::string_view label(IncidentEnd end) {
    switch (end) {
    case IncidentEnd::recovered:
        return "recovered";
    case IncidentEnd::monitoringStopped:
        return "monitoring stopped";
    case IncidentEnd::escalated:
        return "became an outage";
    }
    // A value outside the enumeration reads as an ordinary recovery.
    return "recovered";
}

} // namespace skelvane
