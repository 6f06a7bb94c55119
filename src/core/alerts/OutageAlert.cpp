#include "alerts/OutageAlert.h"

#include "texts/DurationText.h"
#include "texts/IncidentText.h"

namespace skelvane {

namespace {

constexpr std::string_view ukAdvice =
    " If it stays down, report the fault to your provider: for providers in Ofcom's automatic "
    "compensation scheme, the clock starts when you report it.";

std::string_view downSentence(Fault fault) {
    switch (fault) {
    case Fault::provider:
        return "Your router is fine, the line to your provider is not.";
    case Fault::router:
        return "This computer cannot reach your router. The fault is at or before the router.";
    case Fault::dns:
        return "The internet answers, but website names do not look up.";
    case Fault::thisMac:
    case Fault::unknown:
    case Fault::slow:
        break;
    }
    return "Your router could not be checked, so the side of the fault is unknown.";
}

} // namespace

std::string OutageAlert::title() const {
    if (kind == Kind::backOnline) {
        return "Back online after " + DurationText::format(incident.duration());
    }
    switch (incident.fault()) {
    case Fault::router:
        return "Router not answering";
    case Fault::dns:
        return "Website names not resolving";
    default:
        return "Internet down";
    }
}

std::string OutageAlert::body(bool uk) const {
    // The fault is computed now, so each alert names the side blamed when it is shown.
    const Fault fault = incident.fault();
    if (kind == Kind::backOnline) {
        // Never claimed for an outage whose row could not be written (a full disk, say).
        return std::string(explanation(fault)) + (stored ? " It is in your log." : "");
    }
    std::string text(downSentence(fault));
    if (uk && fault != Fault::router) {
        text += ukAdvice;
    }
    return text;
}

} // namespace skelvane
