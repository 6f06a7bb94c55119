#pragma once

#include "alerts/AlertSettings.h"
#include "model/Thresholds.h"
#include "settings/AppAppearance.h"
#include "settings/Setting.h"
#include "settings/SettingsStore.h"
#include "settings/UKNation.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace skelvane {

// Typed access to every setting, read from the store on each use (nothing is cached) and
// normalised on the way; every write of a setting; and the validated writer behind the command
// line's --set.
class AppSettings {
public:
    using RegionSource = std::function<std::optional<std::string>()>;

    explicit AppSettings(SettingsStore& store, RegionSource region = defaultRegion());

    static RegionSource defaultRegion();

    SettingsStore& defaults() { return m_store; }

    // Registers the default of every key, with the nation following this start's region.
    void registerDefaults();

    std::string defaultUKNation() const;
    std::vector<std::string> internetTargets() const;
    Thresholds thresholds() const;
    double monitorInterval() const;
    std::optional<UKNation> ukNation() const;
    AlertSettings alertSettings() const;
    bool keepAwakeOnPower() const;
    bool publicNetworkLookup() const;
    bool allowURLCommands() const;
    // Hours between scheduled speed tests as stored; 0 or less runs them only on request.
    std::int64_t speedTestEveryHours() const;
    // The panel's shortcut in its written form: the recorded one, or the default when none was
    // recorded or the stored text names no key combination.
    std::string togglePanelShortcut() const;
    // The update feed's address as stored; empty when none is (the built-in feed applies).
    std::string updateFeedURL() const;
    // On unless stored as false: a missing or wrongly typed value leaves checks on.
    bool automaticallyCheckForUpdates() const;

    // The other settings the windows show, read by the same accessors as their other users.
    bool hasSeenWelcome() const;
    AppAppearance appearance() const;
    double minimumDownloadMbps() const;
    std::string planName() const;
    bool notificationsEnabled() const;
    std::int64_t notifyMinimumMinutes() const;
    bool quietHoursEnabled() const;
    // The quiet hours' minutes, whether or not quiet hours are on.
    QuietHours quietHours() const;

    // Every setting as stored (else registered), not normalised, plus "hotkey": the panel's
    // shortcut.
    nlohmann::json snapshot() const;

    // Validates and stores one setting given as text. Returns the message when the value is
    // refused (nothing is stored); throws std::runtime_error when the file cannot be written.
    std::optional<std::string> apply(std::string_view key, std::string_view value);

    // Stores one value of a setting (SettingsKey) as its type, off the caller's thread (see
    // SettingsStore::post): the value is in use at once, and `refused` is told why, unless
    // `context` is gone by then, when the file cannot be written.
    template <typename T>
    void set(const Setting<T>& setting, std::type_identity_t<T> value, QObject* context = nullptr,
             SettingsStore::Refused refused = {}) {
        m_store.post(setting.name, value, context, std::move(refused));
    }

private:
    SettingsStore& m_store;
    RegionSource m_region;
};

} // namespace skelvane
