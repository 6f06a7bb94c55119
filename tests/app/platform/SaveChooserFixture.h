#pragma once

#include "platform/SaveChooser.h"

namespace skelvane::test {

// The export's request, with names a platform plugin would take for its own options.
inline SaveRequest exportRequest(const QString& folder) {
    return {"Export Report",
            "Export",
            folder,
            "PDF",
            "pdf",
            "Period:",
            {"Last 7 days", "Last 30 days", "Last 90 days", "Everything recorded"},
            {"-name week.pdf", "--title month.pdf", "-display quarter.pdf", "all.pdf"},
            1,
            "Also save the incidents and hourly measurements as CSV files",
            true};
}

} // namespace skelvane::test
