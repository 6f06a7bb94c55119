#pragma once

namespace skelvane {

class DesktopAnimations;
struct DebugSwitches;

// Whether the views are to keep still and draw solid backgrounds: the desktop's own setting
// where one can be read, or a debug run's switches (SKELVANE_REDUCE_MOTION,
// SKELVANE_REDUCE_TRANSPARENCY). Asked on each use, so a change counts from the next one.
class SystemAccessibility {
public:
    SystemAccessibility(const DebugSwitches& debug, const DesktopAnimations& animations);

    bool reduceMotion() const;
    // Linux has no desktop setting for it; also true while debug snapshots are drawn.
    bool reduceTransparency() const;

    // Set for the time debug snapshots are drawn, which show solid backgrounds.
    void setDrawingSolid(bool solid) { m_drawingSolid = solid; }

private:
    const DebugSwitches& m_debug;
    const DesktopAnimations& m_animations;
    bool m_drawingSolid = false;
};

} // namespace skelvane
