/*
 * Builds the rows shown by the settings window's pickers, each pairing a title with the number or
 * text that is stored. The numeric lists share one template that walks a constant list in order,
 * so row order follows SettingsRules or SpeedTestSchedule, while the hours and the UK nations are
 * generated here. Each call returns a fresh vector and no state is kept. indexOf goes the other
 * way, from a stored number to its row.
 */
#include "settings/SettingsChoices.h"

#include "settings/SettingsRules.h"
#include "settings/UKNation.h"
#include "speedtest/SpeedTestSchedule.h"

#include <algorithm>

namespace skelvane::SettingsChoices {

namespace {

// The title callback gets the number both as text and as a number, so a list can word a special
// value such as 0 or 1 differently.
template <typename List, typename Title>
std::vector<SettingsChoice> rows(const List& values, Title title) {
    std::vector<SettingsChoice> result;
    for (const std::int64_t value : values) {
        result.push_back({title(std::to_string(value), value), value});
    }
    return result;
}

std::string percentOrMore(const std::string& number) {
    return number + "% or more";
}

} // namespace

std::vector<SettingsChoice> interval() {
    return rows(SettingsRules::intervalChoices,
                [](const std::string& n, std::int64_t) { return "Every " + n + " seconds"; });
}

std::vector<SettingsChoice> latency() {
    return rows(SettingsRules::latencyChoices,
                [](const std::string& n, std::int64_t) { return "Over " + n + " ms"; });
}

std::vector<SettingsChoice> loss() {
    return rows(SettingsRules::lossChoices,
                [](const std::string& n, std::int64_t) { return percentOrMore(n); });
}

std::vector<SettingsChoice> sustainedLoss() {
    return rows(SettingsRules::sustainedLossChoices, [](const std::string& n, std::int64_t v) {
        return v == 0 ? std::string("Off") : percentOrMore(n);
    });
}

std::vector<SettingsChoice> speedTestEvery() {
    return rows(SpeedTestSchedule::choices, [](const std::string& n, std::int64_t v) {
        if (v == 0) {
            return std::string("Only when I ask");
        }
        return v == 1 ? std::string("Every hour") : "Every " + n + " hours";
    });
}

std::vector<SettingsChoice> notifyMinutes() {
    return rows(SettingsRules::notifyMinuteChoices, [](const std::string& n, std::int64_t v) {
        return v == 0 ? std::string("Every outage") : "Outages over " + n + " min";
    });
}

std::vector<SettingsChoice> hours() {
    std::vector<SettingsChoice> result;
    for (int hour = 0; hour < 24; ++hour) {
        const std::string number = std::to_string(hour);
        // Hour 9 gives "09:00" with 540, and hour 23 gives "23:00" with 1380.
        result.push_back({(hour < 10 ? "0" + number : number) + ":00", hour * 60});
    }
    return result;
}

std::vector<SettingsTextChoice> ukNation() {
    // "none" is added by hand because it is no UKNation case; SettingsRules::ukNation reads it as
    // absent.
    std::vector<SettingsTextChoice> result{{"Not in the UK", "none"}};
    for (const UKNation nation : allCases<UKNation>()) {
        result.push_back({std::string(displayName(nation)), std::string(toText(nation))});
    }
    return result;
}

int indexOf(const std::vector<SettingsChoice>& rows, std::int64_t value) {
    const auto found = std::find_if(rows.begin(), rows.end(), [value](const SettingsChoice& row) {
        return row.value == value;
    });
    // A number can be valid without being offered: a latency of 120 is within its range but has no
    // row, so it gives -1.
    return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

} // namespace skelvane::SettingsChoices
