/*
 * Turns the raw values of the settings store into typed settings and writes checked ones back.
 * Each getter asks the store anew, so a posted value or a changed file shows at the next call. The
 * store answers with the posted value, then the stored one, then the registered default; before
 * registerDefaults() has run, a key absent from the file therefore mostly reads as false, 0 or
 * empty text. Some getters pass the value through SettingsRules, others hand it on as stored.
 */
#include "settings/AppSettings.h"

#include "settings/KeyCombo.h"
#include "settings/SettingsKey.h"
#include "settings/SettingsRules.h"
#include "settings/UserRegion.h"

namespace skelvane {

// The store is held by reference and must outlive this object.
AppSettings::AppSettings(SettingsStore& store, RegionSource region)
    : m_store(store), m_region(std::move(region)) {}

AppSettings::RegionSource AppSettings::defaultRegion() {
    return userRegion;
}

// Replaces the store's whole set of defaults. The region is asked at this moment, so the
// registered nation stays as it is until the next call.
void AppSettings::registerDefaults() {
    m_store.registerDefaults(SettingsRules::registeredDefaults(defaultUKNation()));
}

std::string AppSettings::defaultUKNation() const {
    return SettingsRules::defaultUKNation(m_region());
}

std::vector<std::string> AppSettings::internetTargets() const {
    return SettingsRules::internetTargets(m_store.textValue(SettingsKey::internetTargets.name));
}

Thresholds AppSettings::thresholds() const {
    return SettingsRules::thresholds(m_store.integerValue(SettingsKey::latencyThresholdMs.name),
                                     m_store.integerValue(SettingsKey::lossThresholdPercent.name),
                                     m_store.integerValue(SettingsKey::sustainedLossPercent.name));
}

double AppSettings::monitorInterval() const {
    return SettingsRules::monitorInterval(m_store.integerValue(SettingsKey::monitorInterval.name));
}

std::optional<UKNation> AppSettings::ukNation() const {
    return SettingsRules::ukNation(m_store.textValue(SettingsKey::ukNation.name));
}

// With quiet hours off, their field stays as AlertSettings creates it; the stored minutes remain
// available through quietHours().
AlertSettings AppSettings::alertSettings() const {
    AlertSettings alerts;
    alerts.enabled = notificationsEnabled();
    alerts.minimumMinutes = notifyMinimumMinutes();
    if (quietHoursEnabled()) {
        alerts.quietHours = quietHours();
    }
    alerts.uk = ukNation().has_value();
    return alerts;
}

bool AppSettings::keepAwakeOnPower() const {
    return m_store.boolValue(SettingsKey::keepAwakeOnPower.name);
}

bool AppSettings::publicNetworkLookup() const {
    return m_store.boolValue(SettingsKey::publicNetworkLookup.name);
}

bool AppSettings::allowURLCommands() const {
    return m_store.boolValue(SettingsKey::allowURLCommands.name);
}

// A stored 2.5 or "6" is no JSON integer, so the store gives 0 rather than the default, and no
// test is scheduled.
std::int64_t AppSettings::speedTestEveryHours() const {
    return m_store.integerValue(SettingsKey::speedTestEveryHours.name);
}

std::string AppSettings::togglePanelShortcut() const {
    // Parsed and written out again, so callers get KeyCombo's own spelling instead of the text in
    // the file.
    if (const auto combo =
            KeyCombo::parse(m_store.textValue(SettingsKey::togglePanelShortcut.name))) {
        return combo->text();
    }
    return std::string(SettingsKey::togglePanelShortcut.fallback);
}

std::string AppSettings::updateFeedURL() const {
    return m_store.textValue(SettingsKey::updateFeedURL.name);
}

bool AppSettings::automaticallyCheckForUpdates() const {
    // boolValue() would turn a stored "yes" into false and so switch the checks off; looking at
    // the JSON value itself tells a wrong type from a real false.
    const auto stored = m_store.value(SettingsKey::automaticallyCheckForUpdates.name);
    return stored && stored->is_boolean() ? stored->get<bool>()
                                          : SettingsKey::automaticallyCheckForUpdates.fallback;
}

bool AppSettings::hasSeenWelcome() const {
    return m_store.boolValue(SettingsKey::hasSeenWelcome.name);
}

AppAppearance AppSettings::appearance() const {
    return appearanceFromStored(m_store.textValue(SettingsKey::appearanceTheme.name));
}

double AppSettings::minimumDownloadMbps() const {
    return m_store.doubleValue(SettingsKey::minimumDownloadMbps.name);
}

std::string AppSettings::planName() const {
    return m_store.textValue(SettingsKey::planName.name);
}

bool AppSettings::notificationsEnabled() const {
    return m_store.boolValue(SettingsKey::notificationsEnabled.name);
}

std::int64_t AppSettings::notifyMinimumMinutes() const {
    return m_store.integerValue(SettingsKey::notifyMinimumMinutes.name);
}

bool AppSettings::quietHoursEnabled() const {
    return m_store.boolValue(SettingsKey::quietHoursEnabled.name);
}

QuietHours AppSettings::quietHours() const {
    return {m_store.integerValue(SettingsKey::quietHoursStart.name),
            m_store.integerValue(SettingsKey::quietHoursEnd.name)};
}

nlohmann::json AppSettings::snapshot() const {
    nlohmann::json map = nlohmann::json::object();
    for (const auto key : SettingsKey::all) {
        // A key with neither a value nor a default is left out.
        if (auto value = m_store.value(key)) {
            map[std::string(key)] = std::move(*value);
        }
    }
    // Added after the loop and, unlike the entries above, normalised by its getter.
    map["hotkey"] = togglePanelShortcut();
    return map;
}

std::optional<std::string> AppSettings::apply(std::string_view key, std::string_view value) {
    auto validation = SettingsRules::validate(key, value);
    if (!validation.accepted()) {
        return validation.message;
    }
    // Waits for posted writes still under way and writes the file before returning, so unlike the
    // template set() this can block the caller.
    m_store.set(key, std::move(*validation.value));
    return std::nullopt;
}

} // namespace skelvane
