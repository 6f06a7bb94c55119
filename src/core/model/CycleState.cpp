/*
 * Maps each verdict to its coarse class.
 */
#include "model/CycleState.h"

namespace skelvane {

CycleCategory category(CycleState state) {
    switch (state) {
    case CycleState::ok:
        return CycleCategory::good;
    case CycleState::degraded:
        return CycleCategory::slow;
    case CycleState::notMonitored:
        return CycleCategory::unmonitored;
    case CycleState::dnsFailure:
    case CycleState::ispDown:
    case CycleState::routerDown:
    case CycleState::internetDown:
    case CycleState::noNetwork:
        // The failures share the return below. With no default label, compilers can warn when a
        // new state is not handled here.
        break;
    }
    return CycleCategory::down;
}

} // namespace skelvane
