#include "cli/LiveStatusAction.h"

namespace skelvane {

int liveStatus(CommandOutput& output) {
    // The cycle runner and the network-state readers are not part of this build yet.
    return output.fail("--status is not available yet: this build cannot probe the connection", 1);
}

} // namespace skelvane
