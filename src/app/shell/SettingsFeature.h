#pragma once

#include "environment/AppPaths.h"
#include "model/Instant.h"
#include "settings/SettingsTab.h"
#include "settingswindow/GeneralActions.h"

#include <QImage>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace skelvane {

class AppSettings;
class LaunchAtLogin;
class LocationAccess;
class NotificationController;
class SettingsWindowController;
class SpeedTestRunner;
class ViewEngine;
class WelcomeController;

// The settings and welcome windows of the tray program, on the views' shared engine. Each window
// is made the first time it is needed and then kept.
class SettingsFeature final : public QObject {
    Q_OBJECT

public:
    // What the windows ask the rest of the program, each time they need the answer.
    struct Queries {
        // The accessibility switches, asked when a window animates or draws its background.
        std::function<bool()> reduceMotion;
        std::function<bool()> reduceTransparency;
        // The wall clock, that the latest speed test's age is told by.
        std::function<Instant()> clock;
        // The General tab's: registers the panel's hot key in its stored form, false when it
        // cannot be grabbed; reads and stores the updater's setting for automatic checks. The
        // writers store in the background and tell why a change was not stored.
        GeneralActions::TryHotKey tryHotKey;
        std::function<bool()> automaticChecks;
        GeneralActions::StoreAutomaticChecks setAutomaticChecks;
    };

    SettingsFeature(ViewEngine& views, AppSettings& settings, NotificationController& notifications,
                    LocationAccess& location, SpeedTestRunner& speed, const AppPaths& paths,
                    Queries queries, QObject* parent = nullptr);
    ~SettingsFeature() override;

    // The settings window on the tab, or on the tab it showed last.
    void showSettings(std::optional<SettingsTab> tab);
    // Shows the welcome window 0.4 s from now when the user has not seen it yet.
    void offerWelcome();

    // The General tab's actions, whose update requests the application connects.
    GeneralActions& general() { return *m_general; }

    // Pictures for debug snapshots: the settings window on a tab and the welcome window, each a
    // copy of its own that is never shown, `width` wide; the user's windows are left alone.
    QImage settingsPicture(SettingsTab tab, int width);
    QImage welcomePicture(int width);

private:
    std::unique_ptr<SettingsWindowController> makeSettingsWindow();
    // The welcome window's controller, made when first needed.
    WelcomeController& welcome();

    ViewEngine& m_views;
    AppSettings& m_settings;
    NotificationController& m_notifications;
    LocationAccess& m_location;
    SpeedTestRunner& m_speed;
    std::function<bool()> m_reduceMotion;
    std::function<bool()> m_reduceTransparency;
    std::function<Instant()> m_clock;
    std::unique_ptr<GeneralActions> m_general;
    std::unique_ptr<LaunchAtLogin> m_login;
    std::unique_ptr<SettingsWindowController> m_window;
    std::unique_ptr<WelcomeController> m_welcome;
    std::unique_ptr<SettingsWindowController> m_snapshotWindow;
};

} // namespace skelvane
