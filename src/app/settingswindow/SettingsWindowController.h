#pragma once

#include "model/Instant.h"
#include "settings/SettingsTab.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QVariantAnimation;
class QQmlEngine;

namespace skelvane {

class AppSettings;
class GeneralActions;
class LaunchAtLogin;
class LocationAccess;
class NotificationController;
class Permissions;
class SettingsValues;
class SpeedTestRow;
class SpeedTestRunner;
class TargetsField;

// The settings window: one ordinary window with the four tabs, made once and kept, so that closing
// it only hides it. Its height follows the selected tab, keeping the top edge. The tabs write each
// setting at once (through AppSettings); nothing here stores settings.
class SettingsWindowController final : public QObject {
    Q_OBJECT

public:
    struct Parts {
        AppSettings& settings;
        NotificationController& notifications;
        LocationAccess& location;
        SpeedTestRunner& speed;
        GeneralActions& general;
        LaunchAtLogin& login;
        // The wall clock and the zone of the latest speed test's time.
        std::function<Instant()> clock;
        std::string timeZone;
        // When it answers true, the window changes its height at once instead of animating.
        std::function<bool()> reduceMotion;
        // Whether this build names a public-network lookup service.
        bool offersNetworkLookup;
    };

    // Builds the window on the General tab, not shown. The engine must outlive the controller.
    SettingsWindowController(QQmlEngine& engine, Parts parts, QObject* parent = nullptr);
    ~SettingsWindowController() override;

    // Selects the tab when one is given (else the window stays on the tab it shows), brings the
    // window to the front with no field focused and writes "settings shown on <title>".
    void show(std::optional<SettingsTab> tab = std::nullopt);

    QQuickWindow* window() const { return m_window; }
    std::optional<SettingsTab> selectedTab() const;
    TargetsField& targets() const { return *m_targets; }
    SettingsValues& values() const { return *m_values; }

private Q_SLOTS:
    // Follows the selected tab's height (SettingsWindowFit).
    void fitContent();
    // Reads anew what may have changed outside the program since the last tab showed.
    void tabChanged();

private:
    std::function<bool()> m_reduceMotion;
    std::unique_ptr<SettingsValues> m_values;
    std::unique_ptr<TargetsField> m_targets;
    std::unique_ptr<SpeedTestRow> m_speed;
    std::unique_ptr<Permissions> m_permissions;
    LaunchAtLogin& m_login;
    QPointer<QQuickWindow> m_window;
    QVariantAnimation* m_resize = nullptr;
    bool m_placed = false;

    // The window's height, which the user cannot change: its smallest and largest heights are
    // the same.
    void setFixedHeight(int height);
};

} // namespace skelvane
