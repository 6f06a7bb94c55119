#pragma once

#include "environment/AppPaths.h"
#include "settings/SettingsTab.h"

#include <QImage>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace skelvane {

class AppSettings;
class GeneralActions;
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
    SettingsFeature(ViewEngine& views, AppSettings& settings, NotificationController& notifications,
                    LocationAccess& location, SpeedTestRunner& speed, const AppPaths& paths,
                    QObject* parent = nullptr);
    ~SettingsFeature() override;

    // The settings window on the tab, or on the tab it showed last.
    void showSettings(std::optional<SettingsTab> tab);
    // Shows the welcome window 0.4 s from now when the user has not seen it yet.
    void offerWelcome();

    // The General tab's hot key and update hooks, which the application connects.
    GeneralActions& general() { return *m_general; }

    // Pictures for debug snapshots: the settings window on a tab and the welcome window, each a
    // copy of its own that is never shown, `width` wide; the user's windows are left alone.
    QImage settingsPicture(SettingsTab tab, int width);
    QImage welcomePicture(int width);

    // The accessibility switches the windows ask when they animate or draw their background;
    // set before a window is first shown.
    std::function<bool()> reduceMotion;
    std::function<bool()> reduceTransparency;

private:
    std::unique_ptr<SettingsWindowController> makeSettingsWindow();

    ViewEngine& m_views;
    AppSettings& m_settings;
    NotificationController& m_notifications;
    LocationAccess& m_location;
    SpeedTestRunner& m_speed;
    std::unique_ptr<GeneralActions> m_general;
    std::unique_ptr<LaunchAtLogin> m_login;
    std::unique_ptr<SettingsWindowController> m_window;
    std::unique_ptr<WelcomeController> m_welcome;
    std::unique_ptr<SettingsWindowController> m_snapshotWindow;
};

} // namespace skelvane
