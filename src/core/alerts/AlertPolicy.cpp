#include "alerts/AlertPolicy.h"

namespace skelvane {

namespace {

bool quiet(const AlertSettings& settings, Instant now, std::string_view timeZone) {
    return settings.quietHours && settings.quietHours->contains(now, timeZone);
}

} // namespace

std::vector<OutageAlert> AlertPolicy::update(const std::optional<Incident>& open, Instant now,
                                             const AlertSettings& settings,
                                             std::string_view timeZone) {
    if (!open || open->kind == IncidentKind::slowdown || open->fault() == Fault::thisMac ||
        !settings.enabled) {
        return {};
    }
    if (announcedStart == open->start) {
        return {};
    }
    // The age counts from the outage's first down cycle, not from when it was opened.
    if (now - open->start < double(settings.minimumMinutes) * 60.0) {
        return {};
    }
    // Left unannounced, so an outage still open after the quiet hours is announced then.
    if (quiet(settings, now, timeZone)) {
        return {};
    }
    announcedStart = open->start;
    return {OutageAlert::down(*open)};
}

std::vector<OutageAlert> AlertPolicy::closed(const Incident& incident, bool stored, Instant now,
                                             const AlertSettings& settings,
                                             std::string_view timeZone) {
    if (incident.kind == IncidentKind::slowdown || announcedStart != incident.start) {
        return {};
    }
    announcedStart.reset();
    if (!settings.enabled || incident.endReason != IncidentEnd::recovered ||
        quiet(settings, now, timeZone)) {
        return {};
    }
    return {OutageAlert::backOnline(incident, stored)};
}

} // namespace skelvane
