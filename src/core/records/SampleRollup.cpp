/*
 * Merges sample rows into one row per minute. groups() sorts the rows and cuts them where minute()
 * changes; combine() then folds one group into a row. Counts are added, times take the median, and
 * states and checks lean to the worst, so a short failure stays visible in the merged row.
 */
#include "records/SampleRollup.h"

#include "model/LatencyStats.h"
#include "texts/EnumText.h"

#include <cmath>
#include <string>

namespace skelvane::SampleRollup {
namespace {

// Sum of the values present; absent when no row has one.
template <typename Field>
std::optional<std::int64_t> sumPresent(const std::vector<SampleRow>& rows, Field field) {
    // Stays absent until a value turns up, which keeps "nothing measured" apart from a sum of 0.
    std::optional<std::int64_t> sum;
    for (const SampleRow& row : rows) {
        if (const auto& value = row.*field) {
            sum = sum.value_or(0) + *value;
        }
    }
    return sum;
}

// Median over rows (not weighted by cycles) of the values present.
std::optional<double> medianPresent(const std::vector<SampleRow>& rows,
                                    std::optional<double> SampleRow::*field) {
    // Rows without a value are left out; counting them as 0 would pull the median down.
    std::vector<double> values;
    for (const SampleRow& row : rows) {
        if (const auto& value = row.*field) {
            values.push_back(*value);
        }
    }
    return LatencyStats::median(std::move(values));
}

// Pessimistic: false when any row failed, true when every row that ran the check passed.
std::optional<bool> allPassed(const std::vector<SampleRow>& rows,
                              std::optional<bool> SampleRow::*field) {
    std::optional<bool> result;
    for (const SampleRow& row : rows) {
        if (const auto& value = row.*field) {
            // Passed, absent, failed gives false; passed and absent gives true.
            result = result.value_or(true) && *value;
        }
    }
    return result;
}

// The most common state of the worst category present.
CycleState worstState(const std::vector<SampleRow>& rows) {
    constexpr CycleCategory worstFirst[] = {CycleCategory::down, CycleCategory::slow,
                                            CycleCategory::good, CycleCategory::unmonitored};
    const auto all = allCases<CycleState>();
    const std::vector<CycleState> preference(all.begin(), all.end());
    // The category decides before the count: one down row among ten good ones makes the result
    // down. Only the states within that category are then counted against each other.
    for (CycleCategory wanted : worstFirst) {
        std::vector<CycleState> states;
        for (const SampleRow& row : rows) {
            if (category(row.state) == wanted) {
                states.push_back(row.state);
            }
        }
        if (!states.empty()) {
            return mostCommon(states, preference).value_or(CycleState::notMonitored);
        }
    }
    return CycleState::notMonitored;
}

// Rows without a text take no part, so they cannot outvote the ones that have it.
std::optional<std::string> commonSuppression(const std::vector<SampleRow>& rows) {
    std::vector<std::string> texts;
    for (const SampleRow& row : rows) {
        if (row.suppression) {
            texts.push_back(*row.suppression);
        }
    }
    return mostCommon(texts, texts);
}

} // namespace

Instant minute(Instant time) {
    // Rounds down, also before the epoch: 125 gives 120, and -5 gives -60.
    return std::floor(time / 60) * 60;
}

std::vector<std::vector<SampleRow>> groups(std::vector<SampleRow> rows) {
    // The loop below compares a row only with the last group, so rows of one minute must be
    // neighbours. The stable sort keeps rows of equal time in input order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SampleRow& a, const SampleRow& b) { return a.time < b.time; });
    std::vector<std::vector<SampleRow>> result;
    for (SampleRow& row : rows) {
        // The empty test has to come first, as back() needs a group. A group is opened only to
        // take a row at once, so none is ever empty.
        if (result.empty() || minute(result.back().front().time) != minute(row.time)) {
            result.emplace_back();
        }
        result.back().push_back(std::move(row));
    }
    return result;
}

SampleRow combine(const std::vector<SampleRow>& rows) {
    // A single row comes back as it is, with its time not rounded to the minute and its
    // suppression kept whatever the state. The group must hold at least one row, which groups()
    // ensures.
    if (rows.size() == 1) {
        return rows.front();
    }
    SampleRow combined;
    combined.time = minute(rows.front().time);
    combined.state = worstState(rows);
    combined.routerSent = sumPresent(rows, &SampleRow::routerSent);
    combined.routerReceived = sumPresent(rows, &SampleRow::routerReceived);
    combined.routerRTTMs = medianPresent(rows, &SampleRow::routerRTTMs);
    combined.internetSent = 0;
    combined.internetReceived = 0;
    combined.cycles = 0;
    for (const SampleRow& row : rows) {
        combined.internetSent += row.internetSent;
        combined.internetReceived += row.internetReceived;
        // Adding the cycles, not counting rows, keeps the weight of rows that already cover
        // several: 1 and 5 give 6.
        combined.cycles += row.cycles;
    }
    // Each row has one vote, however many cycles it covers: 10, 20 and 90 give 20.
    combined.internetRTTMs = medianPresent(rows, &SampleRow::internetRTTMs);
    combined.dnsSystem = allPassed(rows, &SampleRow::dnsSystem);
    combined.dnsDirect = allPassed(rows, &SampleRow::dnsDirect);
    combined.httpOK = allPassed(rows, &SampleRow::httpOK);
    // Needs the merged state from above. If any row was monitored, the result carries no
    // suppression, even when other rows had one.
    if (combined.state == CycleState::notMonitored) {
        combined.suppression = commonSuppression(rows);
    }
    return combined;
}

} // namespace skelvane::SampleRollup
