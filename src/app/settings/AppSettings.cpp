#include "settings/AppSettings.h"

#include "settings/KeyCombo.h"
#include "settings/SettingsKey.h"
#include "settings/SettingsRules.h"
#include "settings/UserRegion.h"

namespace skelvane {

AppSettings::AppSettings(SettingsStore& store, RegionSource region)
    : m_store(store), m_region(std::move(region)) {}

AppSettings::RegionSource AppSettings::defaultRegion() {
    return userRegion;
}

void AppSettings::registerDefaults() {
    m_store.registerDefaults(SettingsRules::registeredDefaults(defaultUKNation()));
}

std::string AppSettings::defaultUKNation() const {
    return SettingsRules::defaultUKNation(m_region());
}

std::vector<std::string> AppSettings::internetTargets() const {
    return SettingsRules::internetTargets(m_store.textValue("internetTargets"));
}

Thresholds AppSettings::thresholds() const {
    return SettingsRules::thresholds(m_store.integerValue("latencyThresholdMs"),
                                     m_store.integerValue("lossThresholdPercent"),
                                     m_store.integerValue("sustainedLossPercent"));
}

double AppSettings::monitorInterval() const {
    return SettingsRules::monitorInterval(m_store.integerValue("monitorInterval"));
}

std::optional<UKNation> AppSettings::ukNation() const {
    return SettingsRules::ukNation(m_store.textValue("ukNation"));
}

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
    return m_store.boolValue("keepAwakeOnPower");
}

bool AppSettings::publicNetworkLookup() const {
    return m_store.boolValue("publicNetworkLookup");
}

bool AppSettings::allowURLCommands() const {
    return m_store.boolValue("allowURLCommands");
}

std::int64_t AppSettings::speedTestEveryHours() const {
    return m_store.integerValue("speedTestEveryHours");
}

std::string AppSettings::togglePanelShortcut() const {
    if (const auto combo = KeyCombo::parse(m_store.textValue(SettingsKey::togglePanelShortcut))) {
        return combo->text();
    }
    return std::string(SettingsRules::togglePanelDefaultShortcut);
}

void AppSettings::setTogglePanelShortcut(const std::string& shortcut) {
    m_store.set(SettingsKey::togglePanelShortcut, shortcut);
}

bool AppSettings::hasSeenWelcome() const {
    return m_store.boolValue("hasSeenWelcome");
}

AppAppearance AppSettings::appearance() const {
    return appearanceFromStored(m_store.textValue("appearanceTheme"));
}

double AppSettings::minimumDownloadMbps() const {
    return m_store.doubleValue("minimumDownloadMbps");
}

std::string AppSettings::planName() const {
    return m_store.textValue("planName");
}

bool AppSettings::notificationsEnabled() const {
    return m_store.boolValue("notificationsEnabled");
}

std::int64_t AppSettings::notifyMinimumMinutes() const {
    return m_store.integerValue("notifyMinimumMinutes");
}

bool AppSettings::quietHoursEnabled() const {
    return m_store.boolValue("quietHoursEnabled");
}

QuietHours AppSettings::quietHours() const {
    return {m_store.integerValue("quietHoursStart"), m_store.integerValue("quietHoursEnd")};
}

nlohmann::json AppSettings::snapshot() const {
    nlohmann::json map = nlohmann::json::object();
    for (const auto key : SettingsKey::all) {
        if (auto value = m_store.value(key)) {
            map[std::string(key)] = std::move(*value);
        }
    }
    map["hotkey"] = togglePanelShortcut();
    return map;
}

std::optional<std::string> AppSettings::apply(std::string_view key, std::string_view value) {
    auto validation = SettingsRules::validate(key, value);
    if (!validation.accepted()) {
        return validation.message;
    }
    m_store.set(key, std::move(*validation.value));
    return std::nullopt;
}

} // namespace skelvane
