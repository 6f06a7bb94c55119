/*
 * Joins each debug switch with a second source by a plain "or", read afresh through the
 * references, so a switch can turn an effect off but never force it back on.
 */
#include "theme/SystemAccessibility.h"

#include "environment/DebugSwitches.h"
#include "platform/DesktopAnimations.h"

namespace skelvane {

SystemAccessibility::SystemAccessibility(const DebugSwitches& debug,
                                         const DesktopAnimations& animations)
    : m_debug(debug), m_animations(animations) {}

bool SystemAccessibility::reduceMotion() const {
    return m_debug.reduceMotion || m_animations.off();
}

bool SystemAccessibility::reduceTransparency() const {
    return m_debug.reduceTransparency || m_drawingSolid;
}

} // namespace skelvane
