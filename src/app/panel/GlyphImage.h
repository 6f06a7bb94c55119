#pragma once

#include "model/StatusGlyph.h"

#include <QIcon>

namespace skelvane {

// The tray image of each glyph: a Wi-Fi symbol in green (online), orange with an exclamation
// mark (degraded), red and struck through (down), or empty and uncoloured, in the panel's text
// colour (not monitoring). Null when the icon font is missing.
QIcon glyphImage(StatusGlyph glyph);

} // namespace skelvane
