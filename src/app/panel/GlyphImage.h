#pragma once

#include "model/StatusGlyph.h"
#include "platform/ColorScheme.h"

#include <QColor>
#include <QIcon>

namespace skelvane {

// The tray image of each glyph: a Wi-Fi symbol in green (online), orange with an exclamation
// mark (degraded), red and struck through (down), or empty and uncoloured (not monitoring), in
// the template colour of the desktop's scheme. Null when the icon font is missing. Highlighted
// (while the panel shows), the glyph stands on a translucent plate of the template colour, as a
// pressed tray button does.
QIcon glyphImage(StatusGlyph glyph, ColorScheme scheme, bool highlighted = false);

// The colour of the uncoloured glyph. Trays follow the desktop's scheme, not this program's
// palette: light on a dark desktop, dark on a light one, and without a stated preference a mid
// grey that shows on light and dark trays alike.
QColor templateColour(ColorScheme scheme);

} // namespace skelvane
