/*
 * Maps an incident to its row's texts, badge and seconds, each function working from its arguments
 * alone; kind decides first, then the fault side or whether the incident is still open.
 */
#include "panel/IncidentRow.h"

#include "texts/RelativeDayText.h"

namespace skelvane::IncidentRow {

std::string title(const Incident& incident) {
    // Tested before the fault, so a slowdown never gets an outage's title.
    if (incident.kind == IncidentKind::slowdown) {
        return "Slowdown";
    }
    switch (incident.fault()) {
    case Fault::provider:
        return "Provider outage";
    case Fault::router:
        return "Router outage";
    case Fault::dns:
        return "DNS outage";
    case Fault::thisMac:
        return "No network on this computer";
    // Named instead of a default label, so that a compiler can warn when a new Fault is not
    // handled here.
    case Fault::unknown:
    case Fault::slow:
        break;
    }
    return "Outage";
}

std::string_view badgeSymbol(IncidentKind kind) {
    return kind == IncidentKind::slowdown ? "wifi.exclamationmark" : "wifi.slash";
}

std::string_view badgeTone(IncidentKind kind) {
    return kind == IncidentKind::slowdown ? "slow" : "down";
}

double duration(const Incident& incident, Instant now) {
    return incident.isOpen() ? now - incident.start : incident.duration();
}

std::string subtitle(const StoredIncident& stored, Instant now, const ZonedCalendar& calendar) {
    std::string text = RelativeDayText::format(stored.incident.start, now, calendar, false);
    if (stored.incident.isOpen()) {
        text += " · ongoing";
    }
    // Independent of the test above: an open, reported incident gets both endings, ongoing first.
    if (stored.reportedAt) {
        text += " · reported";
    }
    return text;
}

} // namespace skelvane::IncidentRow
