#include "model/DNSProbe.h"

namespace skelvane {

bool DNSProbe::failed() const {
    // One successful check is enough; a probe with no checks never counts as failed.
    if (!systemOK && !directOK) {
        return false;
    }
    return !systemOK.value_or(false) && !directOK.value_or(false);
}

} // namespace skelvane
