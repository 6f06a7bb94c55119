/*
 * Decides how settings are read and which text may be stored for them. One half turns stored
 * numbers and text into usable values, replacing or capping those that do not fit. The other half,
 * entered through validate, picks a parser by the setting's type or name and returns either a JSON
 * value or a message. Both halves share the ranges and the interval choices, which keeps the
 * accepted numbers in step with what the readers use. No state is held here.
 */
#include "settings/SettingsRules.h"

#include "settings/SettingsKey.h"
#include "settings/TargetList.h"
#include "texts/TextCase.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace skelvane::SettingsRules {

namespace {

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

template <std::size_t N> std::string joined(const std::array<std::string_view, N>& list) {
    std::string text;
    for (const auto item : list) {
        if (!text.empty()) {
            text += ", ";
        }
        text += item;
    }
    return text;
}

// Text outside these six words gives no value, which is distinct from false: validate turns it
// into a refusal.
std::optional<bool> readFlag(std::string_view value) {
    const auto lower = lowerCased(value);
    if (lower == "true" || lower == "1" || lower == "yes") {
        return true;
    }
    if (lower == "false" || lower == "0" || lower == "no") {
        return false;
    }
    return std::nullopt;
}

// The whole text as a decimal 64-bit integer with an optional sign; no blanks, no overflow.
std::optional<std::int64_t> readInteger(std::string_view value) {
    bool negative = false;
    if (!value.empty() && (value.front() == '+' || value.front() == '-')) {
        negative = value.front() == '-';
        value.remove_prefix(1);
    }
    // Only one sign is taken off, and a digit must follow it, so "+-5", "-" and the empty text all
    // stop here.
    if (value.empty() || value.front() < '0' || value.front() > '9') {
        return std::nullopt;
    }
    // Read the magnitude unsigned so that the most negative number still fits.
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), magnitude);
    // Refuses text that is not read to its end, such as "10.5", where reading stops at the point,
    // and digits that overflow 64 bits.
    if (error != std::errc() || end != value.data() + value.size()) {
        return std::nullopt;
    }
    constexpr std::uint64_t maxPositive = INT64_MAX;
    // The negative side reaches one further than the positive: 9223372036854775808 passes only
    // after a minus sign.
    if (magnitude > maxPositive + (negative ? 1 : 0)) {
        return std::nullopt;
    }
    if (negative) {
        // That extreme magnitude has no positive signed form to negate, so INT64_MIN is returned
        // directly.
        return magnitude == maxPositive + 1 ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
    }
    return static_cast<std::int64_t>(magnitude);
}

// The whole text as a finite decimal or exponent number, optionally signed.
std::optional<double> readFloat(std::string_view value) {
    // from_chars takes no leading plus, so it is removed here. Without the check for a minus
    // behind it, "+-5" would be read as -5.
    if (!value.empty() && value.front() == '+') {
        value.remove_prefix(1);
        if (!value.empty() && value.front() == '-') {
            return std::nullopt;
        }
    }
    double number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // from_chars also reads "inf" and "nan" as numbers; the finite test turns them down.
    if (value.empty() || error != std::errc() || end != value.data() + value.size() ||
        !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

SettingValidation accept(nlohmann::json value) {
    return {std::move(value), {}};
}

SettingValidation refuse(std::string_view key, std::string_view needs) {
    return {std::nullopt, std::string(key) + std::string(needs)};
}

// The numbers an integer setting's reader uses as given; the interval has choices instead.
IntegerRange integerRange(std::string_view key) {
    // Keys not named here fall through to anyCount, as speedTestEveryHours and
    // notifyMinimumMinutes do. A new integer setting with an upper bound needs its own case, or
    // validation would accept numbers above that bound.
    if (key == SettingsKey::latencyThresholdMs.name) {
        return latencyRange;
    }
    if (key == SettingsKey::lossThresholdPercent.name) {
        return lossRange;
    }
    if (key == SettingsKey::sustainedLossPercent.name) {
        return sustainedLossRange;
    }
    if (key == SettingsKey::quietHoursStart.name || key == SettingsKey::quietHoursEnd.name) {
        return minuteOfDayRange;
    }
    return anyCount;
}

SettingValidation validateInteger(std::string_view key, std::string_view value) {
    const auto number = readInteger(value);
    if (key == SettingsKey::monitorInterval.name) {
        // The message is built from the choices themselves, so it follows changes to them: it now
        // ends "needs 10, 20, 30 or 60".
        std::string choices;
        for (std::size_t i = 0; i < intervalChoices.size(); ++i) {
            choices += (i == 0                            ? ""
                        : i + 1 == intervalChoices.size() ? " or "
                                                          : ", ") +
                       std::to_string(intervalChoices[i]);
        }
        return number && isIntervalChoice(*number) ? accept(*number)
                                                   : refuse(key, " needs " + choices);
    }
    const IntegerRange range = integerRange(key);
    if (number && range.contains(*number)) {
        return accept(*number);
    }
    // A highest value of INT64_MAX is worded as no upper limit: latencyThresholdMs says "1 or
    // more", lossThresholdPercent says "from 1 to 100".
    return refuse(key, range.highest == INT64_MAX
                           ? " needs a whole number, " + std::to_string(range.lowest) + " or more"
                           : " needs a whole number from " + std::to_string(range.lowest) + " to " +
                                 std::to_string(range.highest));
}

} // namespace

std::string defaultUKNation(const std::optional<std::string>& region) {
    // An absent region compares unequal to "GB", so it gives the fallback without a separate test.
    return std::string(region == "GB" ? toText(UKNation::englandAndWales)
                                      : SettingsKey::ukNation.fallback);
}

nlohmann::json registeredDefaults(std::string_view ukNationDefault) {
    nlohmann::json defaults = nlohmann::json::object();
    std::apply(
        [&](const auto&... setting) {
            ((defaults[std::string(setting.name)] = setting.fallback), ...);
        },
        SettingsKey::registered);
    // Replaces the constant fallback that the loop over all settings has just written for the
    // nation, so it must stay after that loop.
    defaults[std::string(SettingsKey::ukNation.name)] = ukNationDefault;
    return defaults;
}

bool isIntervalChoice(std::int64_t stored) {
    return std::find(intervalChoices.begin(), intervalChoices.end(), stored) !=
           intervalChoices.end();
}

double monitorInterval(std::int64_t stored) {
    // A number that is no choice is not rounded to a neighbour: a stored 25 gives 10, not 20 or
    // 30.
    return static_cast<double>(isIntervalChoice(stored) ? stored
                                                        : SettingsKey::monitorInterval.fallback);
}

Thresholds thresholds(std::int64_t latencyMs, std::int64_t lossPercent,
                      std::int64_t sustainedLossPercent) {
    Thresholds t;
    // Below the range, the defaults; above it, its top.
    t.latencyMs = static_cast<double>(
        latencyMs < latencyRange.lowest ? SettingsKey::latencyThresholdMs.fallback : latencyMs);
    // The percentage becomes a fraction: 0 falls back to 50 and gives 0.5, 25 gives 0.25, and 250
    // is capped at 100 and gives 1.0.
    t.internetLoss = static_cast<double>(lossPercent < lossRange.lowest
                                             ? SettingsKey::lossThresholdPercent.fallback
                                             : std::min(lossPercent, lossRange.highest)) /
                     100;
    t.routerLoss = 0.6;
    // At 0 or below, sustainedLoss keeps the value a new Thresholds starts with. Above that, 3
    // gives 0.03 and 400 is capped to give 1.0.
    if (sustainedLossPercent > sustainedLossRange.lowest) {
        t.sustainedLoss =
            static_cast<double>(std::min(sustainedLossPercent, sustainedLossRange.highest)) / 100;
    }
    t.lossWindowPings = 90;
    return t;
}

std::optional<UKNation> ukNation(std::string_view stored) {
    return fromText<UKNation>(stored);
}

std::vector<std::string> internetTargets(std::string_view stored) {
    auto targets = TargetList::parse(stored);
    return targets.empty() ? TargetList::defaultTargets() : targets;
}

// The type lists are tried first, so boolean and integer settings are settled before the name
// checks. The decimal and text settings follow, each with its own rule. A new setting of those
// kinds needs a branch here, or it would be reported as unknown even though the same message lists
// it as known.
SettingValidation validate(std::string_view key, std::string_view value) {
    if (contains(SettingsKey::flags, key)) {
        const auto flag = readFlag(value);
        return flag ? accept(*flag) : refuse(key, " needs true or false");
    }
    if (contains(SettingsKey::integers, key)) {
        return validateInteger(key, value);
    }
    if (key == SettingsKey::minimumDownloadMbps.name) {
        const auto number = readFloat(value);
        // Adding 0.0 stores "-0" as 0.0 rather than -0.0.
        return number && *number >= 0 ? accept(*number + 0.0)
                                      : refuse(key, " needs a number of Mbps");
    }
    if (key == SettingsKey::internetTargets.name) {
        // A piece the reader would leave out is named rather than dropped unseen.
        const auto [targets, leftOut] = TargetList::read(value);
        const std::string needs = " needs IPv4 addresses, comma separated";
        if (!leftOut.empty()) {
            return refuse(key, needs + "; not an IPv4 address: " + TargetList::join(leftOut));
        }
        // Stores the parsed pieces joined again rather than the text as typed, so an address given
        // twice is stored once.
        return targets.empty() ? refuse(key, needs) : accept(TargetList::join(targets));
    }
    if (key == SettingsKey::ukNation.name) {
        // "none" is tested on its own because ukNation gives no value for it, just as for a name
        // it does not know.
        if (value == "none" || ukNation(value)) {
            return accept(std::string(value));
        }
        return refuse(key, " needs none, " + joined(EnumNames<UKNation>::names));
    }
    if (key == SettingsKey::planName.name) {
        return accept(std::string(value));
    }
    if (key == SettingsKey::appearanceTheme.name) {
        const auto lower = lowerCased(value);
        if (lower == "system" || lower == "light" || lower == "dark") {
            // The lower-cased form is what gets stored, so "Dark" becomes "dark".
            return accept(lower);
        }
        return refuse(key, " needs system, light or dark");
    }
    return {std::nullopt,
            "unknown setting " + std::string(key) + "; known: " + joined(SettingsKey::all)};
}

} // namespace skelvane::SettingsRules
