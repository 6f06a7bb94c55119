/*
 * Tests the two sides of the stored settings: validate, which turns a key and its text into a
 * typed JSON value or a refusal message, and the readers, which turn stored values into usable
 * ones. The writer is strict while the readers are forgiving and replace odd values with defaults
 * or limits. One test ties the two together by running the same numbers through both. Others check
 * that the registered defaults match the key lists in SettingsKey and that no two settings share a
 * name.
 */
#include "settings/SettingsRules.h"

#include "settings/SettingsKey.h"
#include "settings/TargetList.h"

#include <gtest/gtest.h>

#include <set>

namespace skelvane {
namespace {

using nlohmann::json;

// Takes each kind of setting through accepted and refused text. The refusal wording is compared in
// full, so a change to a message in the rules has to be repeated here.
TEST(SettingsRulesTest, ValidateEveryGroup) {
    struct Case {
        const char* name;
        const char* key;
        const char* value;
        std::optional<json> stored; // absent: refused with `message`
        // Null stands for the unknown setting message, which the loop builds from the key and the
        // list of known names. Accepted rows leave it empty.
        const char* message;
    };
    // Spelled out by hand in the order the message uses, so adding, renaming or moving a setting
    // means editing this string as well.
    const std::string known =
        "allowURLCommands, appearanceTheme, hasSeenWelcome, keepAwakeOnPower, monitorInterval, "
        "latencyThresholdMs, lossThresholdPercent, sustainedLossPercent, internetTargets, "
        "publicNetworkLookup, speedTestEveryHours, minimumDownloadMbps, planName, ukNation, "
        "notificationsEnabled, notifyMinimumMinutes, quietHoursEnabled, quietHoursStart, "
        "quietHoursEnd";
    const Case cases[] = {
        {"flag true mixed case", "hasSeenWelcome", "TrUe", json(true), ""},
        {"flag false", "allowURLCommands", "false", json(false), ""},
        {"flag 1", "keepAwakeOnPower", "1", json(true), ""},
        {"flag YES", "publicNetworkLookup", "YES", json(true), ""},
        {"flag 0", "notificationsEnabled", "0", json(false), ""},
        {"flag No", "quietHoursEnabled", "No", json(false), ""},
        {"flag other word", "hasSeenWelcome", "on", std::nullopt,
         "hasSeenWelcome needs true or false"},
        {"flag empty", "hasSeenWelcome", "", std::nullopt, "hasSeenWelcome needs true or false"},
        {"integer", "monitorInterval", "30", json(30), ""},
        {"interval out of the choices", "monitorInterval", "45", std::nullopt,
         "monitorInterval needs 10, 20, 30 or 60"},
        {"interval too short", "monitorInterval", "5", std::nullopt,
         "monitorInterval needs 10, 20, 30 or 60"},
        {"interval far too long", "monitorInterval", "100000", std::nullopt,
         "monitorInterval needs 10, 20, 30 or 60"},
        {"integer plus sign", "quietHoursStart", "+1380", json(1380), ""},
        {"last minute of the day", "quietHoursEnd", "1439", json(1439), ""},
        {"minute past the day", "quietHoursStart", "1500", std::nullopt,
         "quietHoursStart needs a whole number from 0 to 1439"},
        {"a whole day", "quietHoursEnd", "1440", std::nullopt,
         "quietHoursEnd needs a whole number from 0 to 1439"},
        {"integer minus zero", "speedTestEveryHours", "-0", json(0), ""},
        {"integer max", "notifyMinimumMinutes", "9223372036854775807", json(INT64_MAX), ""},
        {"integer overflow", "notifyMinimumMinutes", "9223372036854775808", std::nullopt,
         "notifyMinimumMinutes needs a whole number, 0 or more"},
        {"latency of 1 ms", "latencyThresholdMs", "1", json(1), ""},
        {"latency 0 reads as the default", "latencyThresholdMs", "0", std::nullopt,
         "latencyThresholdMs needs a whole number, 1 or more"},
        {"integer negative", "latencyThresholdMs", "-1", std::nullopt,
         "latencyThresholdMs needs a whole number, 1 or more"},
        {"loss of all", "lossThresholdPercent", "100", json(100), ""},
        {"loss above all", "lossThresholdPercent", "150", std::nullopt,
         "lossThresholdPercent needs a whole number from 1 to 100"},
        {"loss 0 reads as the default", "lossThresholdPercent", "0", std::nullopt,
         "lossThresholdPercent needs a whole number from 1 to 100"},
        {"sustained loss off", "sustainedLossPercent", "0", json(0), ""},
        {"sustained loss above all", "sustainedLossPercent", "101", std::nullopt,
         "sustainedLossPercent needs a whole number from 0 to 100"},
        {"integer leading blank", "quietHoursEnd", " 5", std::nullopt,
         "quietHoursEnd needs a whole number from 0 to 1439"},
        {"integer decimal point", "lossThresholdPercent", "5.0", std::nullopt,
         "lossThresholdPercent needs a whole number from 1 to 100"},
        {"integer letter", "monitorInterval", "x", std::nullopt,
         "monitorInterval needs 10, 20, 30 or 60"},
        {"integer empty", "sustainedLossPercent", "", std::nullopt,
         "sustainedLossPercent needs a whole number from 0 to 100"},
        {"float", "minimumDownloadMbps", "30", json(30.0), ""},
        {"float fraction", "minimumDownloadMbps", "12.5", json(12.5), ""},
        {"float exponent", "minimumDownloadMbps", "1e2", json(100.0), ""},
        {"float negative", "minimumDownloadMbps", "-1", std::nullopt,
         "minimumDownloadMbps needs a number of Mbps"},
        {"float nan", "minimumDownloadMbps", "nan", std::nullopt,
         "minimumDownloadMbps needs a number of Mbps"},
        {"float infinite", "minimumDownloadMbps", "inf", std::nullopt,
         "minimumDownloadMbps needs a number of Mbps"},
        {"float trailing text", "minimumDownloadMbps", "30 Mbps", std::nullopt,
         "minimumDownloadMbps needs a number of Mbps"},
        {"targets normalised", "internetTargets", "1.1.1.1 1.1.1.1\n8.8.8.8,",
         json("1.1.1.1, 8.8.8.8"), ""},
        {"a target that is no address is named", "internetTargets", "1.1.1.1,300.1.1.1",
         std::nullopt,
         "internetTargets needs IPv4 addresses, comma separated; not an IPv4 address: "
         "300.1.1.1"},
        {"every such target is named", "internetTargets", "example.com 8.8.8.8 x", std::nullopt,
         "internetTargets needs IPv4 addresses, comma separated; not an IPv4 address: "
         "example.com, x"},
        {"targets empty", "internetTargets", " , ", std::nullopt,
         "internetTargets needs IPv4 addresses, comma separated"},
        {"nation", "ukNation", "scotland", json("scotland"), ""},
        {"nation none", "ukNation", "none", json("none"), ""},
        {"nation capital letter", "ukNation", "Scotland", std::nullopt,
         "ukNation needs none, englandAndWales, scotland, northernIreland"},
        {"plan name empty", "planName", "", json(""), ""},
        {"plan name not trimmed", "planName", " Fibre 500 ", json(" Fibre 500 "), ""},
        {"theme lower-cased", "appearanceTheme", "DARK", json("dark"), ""},
        {"theme other", "appearanceTheme", "blue", std::nullopt,
         "appearanceTheme needs system, light or dark"},
        {"update feed is outside the list", "updateFeedURL", "https://example.com", std::nullopt,
         nullptr},
        {"empty key", "", "x", std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = SettingsRules::validate(c.key, c.value);
        EXPECT_EQ(result.value, c.stored);
        if (c.stored) {
            // JSON numbers compare by value, so 30 equals 30.0 and the check above would pass for
            // the wrong kind. Comparing types makes sure that "30" is stored as a float for
            // minimumDownloadMbps and as an integer for monitorInterval.
            EXPECT_EQ(result.value->type(), c.stored->type());
        }
        const std::string message =
            c.message ? c.message : "unknown setting " + std::string(c.key) + "; known: " + known;
        // An accepted value must come with an empty message.
        EXPECT_EQ(result.message, c.stored ? "" : message);
    }
}

// The writer takes an integer exactly when its reader uses it as given, so that nothing it stores
// is quietly read as something else.
TEST(SettingsRulesTest, IntegersAreAcceptedExactlyWhenTheReaderUsesThemAsGiven) {
    // Answers from the reader's side whether n survives unchanged. Each branch feeds n to the
    // reader of that key and compares the outcome with n itself, so a default or a limit stepping
    // in shows up as a difference.
    const auto usedAsGiven = [](std::string_view key, std::int64_t n) {
        if (key == "monitorInterval") {
            // 20 reads as 20 and counts as used; 15 reads as 10 and does not.
            return SettingsRules::monitorInterval(n) == static_cast<double>(n);
        }
        if (key == "latencyThresholdMs") {
            // The other two arguments hold their default values, so only the latency varies. 0
            // reads as 150 and fails the comparison.
            return SettingsRules::thresholds(n, 50, 3).latencyMs == static_cast<double>(n);
        }
        if (key == "lossThresholdPercent") {
            // The reader gives a fraction, so n is divided by 100 first. 101 is limited to 1.0,
            // which differs from 1.01.
            return SettingsRules::thresholds(150, n, 3).internetLoss ==
                   static_cast<double>(n) / 100;
        }
        if (key == "sustainedLossPercent") {
            const auto sustained = SettingsRules::thresholds(150, 50, n).sustainedLoss;
            // 0 means off and is honoured when no threshold comes back. -1 also reads as off, but
            // it is compared with -0.01 and so does not count as used as given.
            return n == 0 ? !sustained.has_value()
                          : sustained == std::optional(static_cast<double>(n) / 100);
        }
        if (key == "quietHoursStart" || key == "quietHoursEnd") {
            // Both ends get the same n, so looking at the start minute serves for either key.
            return QuietHours(n, n).startMinute == n;
        }
        // Reached by the integer keys without a branch above. A new key whose reader changes some
        // values needs its own branch, or the comparison below would rest on this sign check
        // alone.
        return n >= 0; // read as stored; the writer keeps refusing negative numbers
    };
    for (const auto key : SettingsKey::integers) {
        // The numbers surround the limits of the various keys: 0 and 1, 100 and 101, 1439 and
        // 1440. 15 and 45 lie between monitor intervals.
        for (const std::int64_t n :
             {-1, 0, 1, 5, 10, 15, 20, 30, 45, 60, 99, 100, 101, 1439, 1440, 100000}) {
            SCOPED_TRACE(std::string(key) + "=" + std::to_string(n));
            // Equality checks both directions: a number accepted but read differently fails, and
            // so does a number refused although the reader would keep it.
            EXPECT_EQ(SettingsRules::validate(key, std::to_string(n)).accepted(),
                      usedAsGiven(key, n));
        }
    }
}

TEST(SettingsRulesTest, RegisteredDefaultsCoverEveryKeyWithItsType) {
    const json defaults = SettingsRules::registeredDefaults("none");
    // Equal size together with the loop below proves that the defaults hold exactly the listed
    // keys, with none missing and none extra.
    EXPECT_EQ(defaults.size(), SettingsKey::all.size());
    for (const auto key : SettingsKey::all) {
        EXPECT_TRUE(defaults.contains(key)) << key;
    }
    for (const auto key : SettingsKey::flags) {
        EXPECT_TRUE(defaults.at(std::string(key)).is_boolean()) << key;
    }
    for (const auto key : SettingsKey::integers) {
        EXPECT_TRUE(defaults.at(std::string(key)).is_number_integer()) << key;
    }
    // The default has to be a JSON float, since an integer literal in the defaults would give this
    // key a different type from the one validate stores.
    EXPECT_TRUE(defaults.at("minimumDownloadMbps").is_number_float());
    EXPECT_EQ(defaults.at("internetTargets"), "1.1.1.1, 8.8.8.8, 9.9.9.9");
    // 1320 minutes after midnight is 22:00.
    EXPECT_EQ(defaults.at("quietHoursStart"), 1320);
    EXPECT_EQ(defaults.at("ukNation"), "none");
    EXPECT_FALSE(defaults.contains("updateFeedURL"));
}

// Two settings under one name would read and write each other's value.
TEST(SettingsRulesTest, EverySettingHasItsOwnName) {
    std::set<std::string_view> names(SettingsKey::all.begin(), SettingsKey::all.end());
    // A set drops repeats, so it would be smaller than the list if two keys had the same name.
    EXPECT_EQ(names.size(), SettingsKey::all.size());
    for (const auto kept :
         {SettingsKey::updateFeedURL.name, SettingsKey::automaticallyCheckForUpdates.name,
          SettingsKey::togglePanelShortcut.name}) {
        // These settings are kept apart from the list. Inserting each one reports a clash with a
        // listed key as well as with one inserted before it.
        EXPECT_TRUE(names.insert(kept).second) << kept;
    }
}

// The region code is compared with its letter case, so "gb" counts as not being in the UK, just
// like a missing region.
TEST(SettingsRulesTest, DefaultNationFollowsRegion) {
    EXPECT_EQ(SettingsRules::defaultUKNation("GB"), "englandAndWales");
    EXPECT_EQ(SettingsRules::defaultUKNation("US"), "none");
    EXPECT_EQ(SettingsRules::defaultUKNation("gb"), "none");
    EXPECT_EQ(SettingsRules::defaultUKNation(std::nullopt), "none");
}

TEST(SettingsRulesTest, MonitorIntervalOnlyFromChoices) {
    // A value outside the choices falls back to 10 and is not moved to the nearest one: 120 gives
    // 10, not 60.
    const std::pair<std::int64_t, double> cases[] = {{0, 10},  {15, 10}, {120, 10}, {-20, 10},
                                                     {10, 10}, {20, 20}, {30, 30},  {60, 60}};
    for (const auto& [stored, seconds] : cases) {
        EXPECT_EQ(SettingsRules::monitorInterval(stored), seconds) << stored;
    }
}

TEST(SettingsRulesTest, ThresholdsNormalised) {
    struct Case {
        const char* name;
        std::int64_t latency, loss, sustained;
        double latencyMs, internetLoss;
        std::optional<double> sustainedLoss;
    };
    // The same odd input is treated differently by field. 0 restores the default for latency (150)
    // and loss (50 percent), but turns sustained loss off. Above 100 percent both losses are
    // limited to 1.0, so a stored 250 reads as 1.0 and not as 2.5. Percentages come out as
    // fractions: 3 becomes 0.03.
    const Case cases[] = {
        {"defaults", 150, 50, 3, 150, 0.5, 0.03},
        {"latency 0 reads 150", 0, 50, 3, 150, 0.5, 0.03},
        {"latency kept", 300, 50, 3, 300, 0.5, 0.03},
        {"loss 0 reads 50", 150, 0, 3, 150, 0.5, 0.03},
        {"loss over 100 reads 100", 150, 150, 3, 150, 1.0, 0.03},
        {"sustained 0 is off", 150, 50, 0, 150, 0.5, std::nullopt},
        {"sustained negative is off", 150, 50, -4, 150, 0.5, std::nullopt},
        {"sustained over 100 reads 100", 150, 50, 250, 150, 0.5, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto t = SettingsRules::thresholds(c.latency, c.loss, c.sustained);
        EXPECT_EQ(t.latencyMs, c.latencyMs);
        // The losses are fractions worked out from percentages, so they are compared with a
        // tolerance for rounding.
        EXPECT_DOUBLE_EQ(t.internetLoss, c.internetLoss);
        EXPECT_EQ(t.sustainedLoss.has_value(), c.sustainedLoss.has_value());
        if (c.sustainedLoss) {
            EXPECT_DOUBLE_EQ(*t.sustainedLoss, *c.sustainedLoss);
        }
        // These two stay the same whatever the three stored numbers are.
        EXPECT_EQ(t.routerLoss, 0.6);
        EXPECT_EQ(t.lossWindowPings, 90);
    }
    // Ties the stored defaults to the standard thresholds; changing one set without the other
    // fails here.
    EXPECT_EQ(SettingsRules::thresholds(150, 50, 3), Thresholds::standard());
}

TEST(SettingsRulesTest, NationAndTargets) {
    EXPECT_EQ(SettingsRules::ukNation("northernIreland"), UKNation::northernIreland);
    EXPECT_EQ(SettingsRules::ukNation("Scotland"), std::nullopt);
    // "none", an empty text and an unknown spelling all read as no nation.
    EXPECT_EQ(SettingsRules::ukNation("none"), std::nullopt);
    EXPECT_EQ(SettingsRules::ukNation(""), std::nullopt);

    // A list without one valid address falls back to the default targets, so the result is not
    // empty. A single valid address replaces the defaults and is not added to them.
    EXPECT_EQ(SettingsRules::internetTargets("x, y"), TargetList::defaultTargets());
    EXPECT_EQ(SettingsRules::internetTargets(""), TargetList::defaultTargets());
    EXPECT_EQ(SettingsRules::internetTargets("4.4.4.4"), std::vector<std::string>{"4.4.4.4"});
}

} // namespace
} // namespace skelvane
