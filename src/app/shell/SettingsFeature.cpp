/*
 * Makes the settings and welcome windows on demand and hands them the state they share: the
 * settings, the general actions, the login entry and the accessibility queries. The user's
 * settings window and the one for pictures come from the same factory but are separate objects, so
 * drawing a picture does not change the tab the user has open. The welcome controller, in
 * contrast, is shared by the offer at launch and the picture, which asks it for an extra window.
 */
#include "shell/SettingsFeature.h"

#include "BuildConfig.h"
#include "debug/Log.h"
#include "monitor/NetworkLookupClient.h"
#include "platform/LaunchAtLogin.h"
#include "platform/UserTimeZone.h"
#include "settings/AppSettings.h"
#include "settings/SettingsTexts.h"
#include "settingswindow/GeneralActions.h"
#include "settingswindow/SettingsWindowController.h"
#include "settingswindow/WelcomeController.h"
#include "snapshots/WindowPicture.h"
#include "theme/ViewEngine.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

namespace skelvane {

SettingsFeature::SettingsFeature(ViewEngine& views, AppSettings& settings,
                                 NotificationController& notifications, LocationAccess& location,
                                 SpeedTestRunner& speed, const AppPaths& paths, Queries queries,
                                 QObject* parent)
    : QObject(parent), m_views(views), m_settings(settings), m_notifications(notifications),
      m_location(location), m_speed(speed), m_reduceMotion(std::move(queries.reduceMotion)),
      m_reduceTransparency(std::move(queries.reduceTransparency)),
      m_clock(std::move(queries.clock)),
      m_general(std::make_unique<GeneralActions>(
          settings.togglePanelShortcut(),
          SettingsTexts::versionText(BuildConfig::version, std::nullopt),
          std::move(queries.tryHotKey), std::move(queries.automaticChecks),
          std::move(queries.setAutomaticChecks))),
      m_login(std::make_unique<LaunchAtLogin>(LaunchAtLogin::entryPath(paths),
                                              QCoreApplication::applicationFilePath())) {}

// Defined here, where the types the header only declares are complete, as unique_ptr needs to
// delete them. Members go in reverse order of declaration, so the windows are destroyed before the
// general actions and the login entry they were given.
SettingsFeature::~SettingsFeature() = default;

std::unique_ptr<SettingsWindowController> SettingsFeature::makeSettingsWindow() {
    // The time zone is read once per window made, while the clock and the motion query are passed
    // on as functions. The last part is true only when the configured base URL yields a lookup
    // URL.
    return std::make_unique<SettingsWindowController>(
        m_views.engine(),
        SettingsWindowController::Parts{
            m_settings, m_notifications, m_location, m_speed, *m_general, *m_login, m_clock,
            userTimeZone(), m_reduceMotion,
            !NetworkLookupClient::lookupURL(NetworkLookupClient::configuredBaseURL()).empty()});
}

void SettingsFeature::showSettings(std::optional<SettingsTab> tab) {
    if (!m_window) {
        m_window = makeSettingsWindow();
    }
    m_window->show(tab);
}

QImage SettingsFeature::settingsPicture(SettingsTab tab, int width) {
    if (!m_snapshotWindow) {
        m_snapshotWindow = makeSettingsWindow();
    }
    QQuickWindow& window = *m_snapshotWindow->window();
    window.setProperty("currentTab", static_cast<int>(tab));
    // A tab that comes on screen takes a few layout passes (wrapped texts first laid out too
    // narrow): its height is read once it holds from one pass to the next.
    int height = -1;
    // At most five passes. If the height reads 600 and settles to 540, pass 0 keeps 600, pass 1
    // keeps 540, and the loop ends once the property still says 540.
    for (int pass = 0; pass < 5 && height != window.property("contentHeight").toInt(); ++pass) {
        height = window.property("contentHeight").toInt();
        settle(window);
    }
    return windowPicture(window, width, height);
}

QImage SettingsFeature::welcomePicture(int width) {
    // A window of its own: showing the user's would record that it was seen. A picture keeps the
    // clear corners whatever draws the screen.
    const std::unique_ptr<QQuickWindow> window = welcome().makeWindow(true);
    window->setWidth(width);
    settle(*window);
    return windowPicture(*window, width, window->height());
}

WelcomeController& SettingsFeature::welcome() {
    if (!m_welcome) {
        m_welcome = std::make_unique<WelcomeController>(m_views.engine(), m_settings,
                                                        m_notifications, m_location, *m_login,
                                                        m_reduceMotion, m_reduceTransparency);
    }
    return *m_welcome;
}

void SettingsFeature::offerWelcome() {
    if (m_settings.hasSeenWelcome()) {
        Log::debug([] { return std::string("welcome not shown: seen before"); });
        return;
    }
    // The timer is bound to this object and does nothing once it is gone; the controller is made
    // only when the timer fires, unless a picture needed it earlier.
    QTimer::singleShot(400, this, [this] { welcome().show(); });
}

} // namespace skelvane
