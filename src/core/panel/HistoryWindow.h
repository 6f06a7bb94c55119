#pragma once

#include "records/StoredIncident.h"

#include <vector>

namespace skelvane::HistoryWindow {

// The incidents newest first (by start); equal starts keep their order. Nothing is dropped.
std::vector<StoredIncident> visible(std::vector<StoredIncident> incidents);

} // namespace skelvane::HistoryWindow
