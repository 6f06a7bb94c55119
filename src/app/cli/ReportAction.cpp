#include "cli/ReportAction.h"

namespace skelvane {

int writeReport(CommandOutput& output, const std::string&, const std::string&, const std::string&,
                Instant) {
    // The report exporter is not part of this build yet.
    return output.fail("--report is not available yet: this build cannot write reports", 1);
}

} // namespace skelvane
