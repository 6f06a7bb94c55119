#pragma once

#include "debug/DebugSnapshot.h"

#include <vector>

namespace skelvane {

class PanelFeature;
class SettingsFeature;

// The screens a debug run photographs, in their order: the panel (overview, an incident's
// detail, all incidents), the tray strip, the welcome window and the four settings tabs.
std::vector<DebugSnapshot::Screen> snapshotScreens(PanelFeature& panel, SettingsFeature& settings);

// The tray as a strip 300 × 24: the four status glyphs, a battery and a search symbol.
QImage statusGlyphStrip(int width);

} // namespace skelvane
