/*
 * Maps a cycle's verdict and the open incident to a glyph, and a glyph to its fixed text. An open
 * outage is tested before the verdict, so a good cycle cannot hide it.
 */
#include "model/StatusGlyph.h"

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
        // Leaves the switch for the final return, which also covers a value outside the
        // enumerators, so every path returns a text.
        break;
    }
    return "Skelvane: not monitoring";
}

StatusGlyph glyphFor(CycleState state, const std::optional<Incident>& open) {
    if (open && open->kind == IncidentKind::outage) {
        return StatusGlyph::down;
    }
    switch (category(state)) {
    case CycleCategory::good:
        return open ? StatusGlyph::degraded : StatusGlyph::online; // an open slowdown
    case CycleCategory::slow:
        return StatusGlyph::degraded;
    case CycleCategory::unmonitored:
        return StatusGlyph::notMonitoring;
    case CycleCategory::down:
        break;
    }
    return StatusGlyph::down;
}

} // namespace skelvane
