/*
 * Maps the verdict on one cycle to the side that is blamed for it.
 */
#include "model/Fault.h"

namespace skelvane {

Fault faultFor(CycleState state) {
    switch (state) {
    case CycleState::degraded:
        return Fault::slow;
    case CycleState::dnsFailure:
        return Fault::dns;
    case CycleState::ispDown:
        return Fault::provider;
    case CycleState::routerDown:
        return Fault::router;
    case CycleState::noNetwork:
        return Fault::thisMac;
    case CycleState::ok:
    case CycleState::internetDown:
    case CycleState::notMonitored:
        // These states point at no particular side, so they share the fallback below.
        break;
    }
    return Fault::unknown;
}

} // namespace skelvane
