#pragma once

#include "alerts/QuietHours.h"
#include "model/Thresholds.h"
#include "settings/UKNation.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skelvane {

// What the validated writer decided for one setting given as text.
struct SettingValidation {
    std::optional<nlohmann::json> value; // what to store, when accepted
    std::string message;                 // why not, when refused

    bool accepted() const { return value.has_value(); }
};

// The rules of the settings: defaults, how stored values are read, and how a setting given as
// text is validated. Nothing here touches the store; callers pass what they read.
namespace SettingsRules {

// The rows of the settings pickers; only the interval choices also restrict what is read.
inline constexpr std::array<std::int64_t, 4> intervalChoices{10, 20, 30, 60};
inline constexpr std::array<std::int64_t, 5> latencyChoices{100, 150, 200, 300, 500};
inline constexpr std::array<std::int64_t, 3> lossChoices{10, 25, 50};
inline constexpr std::array<std::int64_t, 5> sustainedLossChoices{0, 2, 3, 5, 10};
inline constexpr std::array<std::int64_t, 6> notifyMinuteChoices{0, 1, 2, 5, 10, 30};

// The whole numbers that the reader of an integer setting uses as they stand; it reads any other
// stored number as something else (its default, the bound, the minute of the day modulo a day).
// The validated writer accepts exactly these, so that --set never stores what would not be used.
struct IntegerRange {
    std::int64_t lowest;
    std::int64_t highest;

    bool contains(std::int64_t number) const { return lowest <= number && number <= highest; }
};
inline constexpr IntegerRange latencyRange{1, INT64_MAX};
inline constexpr IntegerRange lossRange{1, 100};
inline constexpr IntegerRange sustainedLossRange{0, 100}; // 0 turns the test off
inline constexpr IntegerRange minuteOfDayRange{0, QuietHours::minutesPerDay - 1};
// Read as stored: the hours between speed tests, the minutes before an outage is announced.
inline constexpr IntegerRange anyCount{0, INT64_MAX};

// "englandAndWales" when the user's region is GB, else "none".
std::string defaultUKNation(const std::optional<std::string>& region);

// The registered default of every key of SettingsKey::registered, as the JSON type it is stored
// as, with the nation given.
nlohmann::json registeredDefaults(std::string_view ukNationDefault);

// Seconds between cycles: the stored value when it is one of the interval choices, else 10.
double monitorInterval(std::int64_t stored);
bool isIntervalChoice(std::int64_t stored);

// The classification thresholds from the three stored numbers.
Thresholds thresholds(std::int64_t latencyMs, std::int64_t lossPercent,
                      std::int64_t sustainedLossPercent);

// The nation whose text form is exactly the stored text; absent for "none" or anything else.
std::optional<UKNation> ukNation(std::string_view stored);

// The targets of the stored text, or the default targets when it names none.
std::vector<std::string> internetTargets(std::string_view stored);

// Validates one setting given as text, as the command line's --set passes it: a value is
// accepted only when the setting's reader uses it as given.
SettingValidation validate(std::string_view key, std::string_view value);

} // namespace SettingsRules

} // namespace skelvane
