#include "cli/SeedDemoAction.h"

namespace skelvane {

int seedDemo(CommandOutput& output, const std::string&, Instant) {
    // The log store and its demo data are not part of this build yet.
    return output.fail("--seed-demo is not available yet: this build has no log store", 1);
}

} // namespace skelvane
