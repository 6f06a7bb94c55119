#include "settingswindow/WelcomeController.h"

#include "debug/Log.h"
#include "debug/LoggedRect.h"
#include "notifications/LocationAccess.h"
#include "notifications/NotificationController.h"
#include "platform/LaunchAtLogin.h"
#include "platform/ScreenCompositing.h"
#include "settings/AppSettings.h"
#include "settings/SettingsKey.h"
#include "settings/SettingsTexts.h"
#include "settingswindow/CentredWindow.h"
#include "settingswindow/Permissions.h"
#include "theme/QmlSignal.h"

#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSurfaceFormat>

namespace skelvane {

WelcomeController::WelcomeController(QQmlEngine& engine, AppSettings& settings,
                                     NotificationController& notifications,
                                     LocationAccess& location, LaunchAtLogin& login,
                                     std::function<bool()> reduceMotion,
                                     std::function<bool()> reduceTransparency, QObject* parent)
    : QObject(parent), m_engine(engine), m_settings(settings), m_notifications(notifications),
      m_location(location), m_login(login), m_reduceMotion(std::move(reduceMotion)),
      m_reduceTransparency(std::move(reduceTransparency)),
      m_permissions(std::make_unique<Permissions>(notifications, location)) {}

WelcomeController::~WelcomeController() {
    disconnect(m_activeObserver);
    // Now, while the objects it shows are still there.
    delete m_window;
}

void WelcomeController::show() {
    // Before anything is built (quit waits for the write), so that a quit while it shows does
    // not bring it back. Should it not be stored, the window says so, as it will show again.
    m_settings.set(SettingsKey::hasSeenWelcome, true, this, [this](const std::string& why) {
        Log::debug([&] { return "settings not saved: " + why; });
        if (m_window) {
            m_window->setProperty("saveMessage",
                                  QString::fromStdString(SettingsTexts::welcomeNotSaved(why)));
        }
    });
    m_notifications.refresh();

    // Round corners need a compositor to show the desk through them; without one they would be
    // black wedges.
    const bool rounded = screenIsComposited();
    QQuickWindow* window = makeWindow(rounded).release();
    if (rounded) {
        // Its corners are clear: the window needs an alpha channel before it is first shown.
        QSurfaceFormat format = window->format();
        format.setAlphaBufferSize(8);
        window->setFormat(format);
    }
    delete m_window;
    m_window = window;
    connectQmlSignal(window, "continued()", this, "dismiss()");
    // Placed (and its place written) at its full height.
    placeCentred(*window);

    disconnect(m_activeObserver);
    // Coming back from the desktop's settings makes the program active: show what changed.
    m_activeObserver = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                               [this](Qt::ApplicationState state) {
                                   if (state == Qt::ApplicationActive) {
                                       m_notifications.refresh();
                                   }
                               });

    const bool fade = !(m_reduceMotion && m_reduceMotion());
    window->setOpacity(fade ? 0 : 1);
    window->show();
    window->raise();
    window->requestActivate();
    if (fade) {
        auto* animation = new QPropertyAnimation(window, "opacity", window);
        animation->setDuration(180);
        animation->setEndValue(1.0);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
    Log::debug([&] {
        const QRect frame = window->frameGeometry();
        return "welcome shown at " + loggedRect(frame) + "; notifications " +
               std::string(toText(m_notifications.access())) + ", location " +
               std::string(toText(m_location.state()));
    });
}

std::unique_ptr<QQuickWindow> WelcomeController::makeWindow(bool rounded,
                                                            const QString& saveMessage) const {
    QQmlComponent component(
        &m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Skelvane/Settings/WelcomeWindow.qml")));
    const QVariantMap properties{
        {QStringLiteral("permissions"), QVariant::fromValue(m_permissions.get())},
        {QStringLiteral("login"), QVariant::fromValue(static_cast<QObject*>(&m_login))},
        {QStringLiteral("solid"), m_reduceTransparency && m_reduceTransparency()},
        {QStringLiteral("saveMessage"), saveMessage},
        {QStringLiteral("rounded"), rounded},
    };
    std::unique_ptr<QQuickWindow> window(
        qobject_cast<QQuickWindow*>(component.createWithInitialProperties(properties)));
    if (!window) {
        // The window is built into the program; failing here is a fault of the build.
        qFatal("welcome window: %s", qPrintable(component.errorString()));
    }
    return window;
}

void WelcomeController::dismiss() {
    disconnect(m_activeObserver);
    m_activeObserver = {};
    if (m_window) {
        m_window->hide();
        // Later: "Continue" calls this from within the window.
        m_window->deleteLater();
        m_window = nullptr;
    }
}

} // namespace skelvane
