/*
 * Reduces a cycle's state and the open incident, if there is one, to a single glyph, and gives the
 * sentence that describes this glyph to accessibility tools.
 */
#include "StatusGlyph.h"

namespace skelvane {

std::string_view accessibilityDescription(StatusGlyph glyph) {
    switch (glyph) {
    case StatusGlyph::online:
        return "Skelvane: online";
    case StatusGlyph::degraded:
        return "Skelvane: connection degraded";
    case StatusGlyph::down:
        return "Skelvane: internet down";
    case StatusGlyph::notMonitoring:
        break;
    }
    return "Skelvane: not monitoring";
}

StatusGlyph glyphFor(CycleState state, const std::optional<Incident>& open) {
    // Tested before the state, so an open outage keeps the glyph at down even when the newest
    // cycle is ok.
    if (open && open->kind == IncidentKind::outage) {
        return StatusGlyph::down;
    }
    switch (state) {
    case CycleState::ok:
        return open ? StatusGlyph::degraded : StatusGlyph::online;
    case CycleState::degraded:
        return StatusGlyph::degraded;
    case CycleState::notMonitored:
        return StatusGlyph::notMonitoring;
    case CycleState::dnsFailure:
    case CycleState::ispDown:
    case CycleState::routerDown:
    case CycleState::internetDown:
    case CycleState::noNetwork:
        break;
    }
    return StatusGlyph::down;
}

} // namespace skelvane
