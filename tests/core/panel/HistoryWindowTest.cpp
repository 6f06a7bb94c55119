/*
 * Checks that stored incidents are listed by start, newest first, and that rows with the same
 * start stay in the order they came in, which calls for a stable sort.
 */
#include "panel/HistoryWindow.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

StoredIncident stored(std::int64_t id, Instant start) {
    StoredIncident row;
    row.id = id;
    row.incident.start = start;
    row.incident.lastFailing = start;
    return row;
}

std::vector<std::int64_t> ids(const std::vector<StoredIncident>& incidents) {
    std::vector<std::int64_t> result;
    for (const auto& incident : incidents) {
        result.push_back(incident.id);
    }
    return result;
}

TEST(HistoryWindowTest, NewestFirstAndEqualStartsKeepTheirOrder) {
    // Enough rows that an unstable sort would not keep equal starts in order by chance.
    std::vector<StoredIncident> incidents;
    // The start depends on id % 4, so forty rows share four start times, ten rows each, and arrive
    // interleaved.
    for (std::int64_t id = 0; id < 40; ++id) {
        incidents.push_back(stored(id, Instant(id % 4) * 100));
    }
    std::vector<std::int64_t> expected;
    // The largest remainder has the latest start and comes first: 3, 7, 11 up to 39, then 2, 6 and
    // so on.
    for (std::int64_t rest = 3; rest >= 0; --rest) {
        for (std::int64_t id = rest; id < 40; id += 4) {
            expected.push_back(id);
        }
    }
    EXPECT_EQ(ids(HistoryWindow::visible(incidents)), expected);
    EXPECT_TRUE(HistoryWindow::visible({}).empty());
}

} // namespace
} // namespace skelvane
