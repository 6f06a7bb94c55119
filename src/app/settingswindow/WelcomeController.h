#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QQmlEngine;
#include <QQuickWindow>

namespace skelvane {

class AppSettings;
class LaunchAtLogin;
class LocationAccess;
class NotificationController;
class Permissions;

// The first-run welcome window: a small floating window without a title bar that says what the
// program does and shows the optional permissions with their live state. Showing it records
// that the user has seen it (hasSeenWelcome).
class WelcomeController final : public QObject {
    Q_OBJECT

public:
    // The engine must outlive the controller. When `reduceMotion` answers true the window comes
    // up at full opacity instead of fading in; when `reduceTransparency` does, its background is
    // solid instead of translucent.
    WelcomeController(QQmlEngine& engine, AppSettings& settings,
                      NotificationController& notifications, LocationAccess& location,
                      LaunchAtLogin& login, std::function<bool()> reduceMotion,
                      std::function<bool()> reduceTransparency, QObject* parent = nullptr);
    ~WelcomeController() override;

    // Records hasSeenWelcome, refreshes the notification state, and shows the window centred on
    // the screen, replacing one shown before; its corners are round only where the screen is
    // composited (screenIsComposited), else square and solid. While it is there, the
    // notification state is refreshed whenever the program becomes active.
    void show();

    // A welcome window of its own that is not shown and records nothing (for pictures; show()
    // builds the user's the same way): corners clear and round when `rounded`, else square and
    // solid; `saveMessage` says under the text why hasSeenWelcome was not stored, when not empty.
    std::unique_ptr<QQuickWindow> makeWindow(bool rounded, const QString& saveMessage = {}) const;

    QQuickWindow* window() const { return m_window; }

public Q_SLOTS:
    // Takes the window away and stops following the program's activation. "Continue" and
    // Return call it; Escape only closes the window.
    void dismiss();

private:
    QQmlEngine& m_engine;
    AppSettings& m_settings;
    NotificationController& m_notifications;
    LocationAccess& m_location;
    LaunchAtLogin& m_login;
    std::function<bool()> m_reduceMotion;
    std::function<bool()> m_reduceTransparency;
    std::unique_ptr<Permissions> m_permissions;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_activeObserver;
};

} // namespace skelvane
