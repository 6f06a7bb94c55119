#pragma once

#include "settings/SettingsTab.h"
#include "snapshots/DebugSnapshot.h"

#include <functional>
#include <vector>

namespace skelvane {

class PanelController;
class PanelModel;

// Draws the settings window on a tab, or the welcome window, at a width.
struct SettingsPictures {
    std::function<QImage(SettingsTab, int)> settings;
    std::function<QImage(int)> welcome;
};

// The screens a debug run photographs, in their order: the panel (overview, an incident's
// detail, all incidents), the tray strip, the welcome window and the four settings tabs.
std::vector<DebugSnapshot::Screen> snapshotScreens(PanelModel& model, PanelController& controller,
                                                   SettingsPictures settings);

// The tray as a strip 300 × 24: the four status glyphs, a battery and a search symbol.
QImage statusGlyphStrip(int width);

} // namespace skelvane
