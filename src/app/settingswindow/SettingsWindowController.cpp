#include "settingswindow/SettingsWindowController.h"

#include "debug/Log.h"
#include "platform/LaunchAtLogin.h"
#include "settings/SettingsWindowFit.h"
#include "settingswindow/CentredWindow.h"
#include "settingswindow/GeneralActions.h"
#include "settingswindow/Permissions.h"
#include "settingswindow/SettingsValues.h"
#include "settingswindow/SpeedTestRow.h"
#include "settingswindow/TargetsField.h"
#include "theme/QmlSignal.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QVariantAnimation>

#include <cmath>

namespace skelvane {

namespace {

QStringList tabTexts(std::string_view (*text)(SettingsTab)) {
    QStringList texts;
    for (const SettingsTab tab : allCases<SettingsTab>()) {
        const auto value = text(tab);
        texts.append(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
    }
    return texts;
}

} // namespace

SettingsWindowController::SettingsWindowController(QQmlEngine& engine, Parts parts, QObject* parent)
    : QObject(parent), m_reduceMotion(std::move(parts.reduceMotion)),
      m_values(std::make_unique<SettingsValues>(parts.settings, parts.offersNetworkLookup)),
      m_targets(std::make_unique<TargetsField>(parts.settings)),
      m_speed(std::make_unique<SpeedTestRow>(parts.speed, std::move(parts.clock), parts.timeZone)),
      m_permissions(std::make_unique<Permissions>(parts.notifications, parts.location)),
      m_login(parts.login) {
    connect(&parts.general, &GeneralActions::settingWritten, m_values.get(),
            &SettingsValues::showWritten);
    QQmlComponent component(
        &engine, QUrl(QStringLiteral("qrc:/qt/qml/Skelvane/Settings/SettingsWindow.qml")));
    const QVariantMap properties{
        {QStringLiteral("tabTitles"), tabTexts(&SettingsTabs::title)},
        {QStringLiteral("tabSymbols"), tabTexts(&SettingsTabs::symbolName)},
        {QStringLiteral("values"), QVariant::fromValue(m_values.get())},
        {QStringLiteral("targets"), QVariant::fromValue(m_targets.get())},
        {QStringLiteral("general"), QVariant::fromValue(&parts.general)},
        {QStringLiteral("speed"), QVariant::fromValue(m_speed.get())},
        {QStringLiteral("permissions"), QVariant::fromValue(m_permissions.get())},
        {QStringLiteral("login"), QVariant::fromValue(static_cast<QObject*>(&parts.login))},
    };
    m_window = qobject_cast<QQuickWindow*>(component.createWithInitialProperties(properties));
    if (!m_window) {
        // The window is built into the program; failing here is a fault of the build.
        qFatal("settings window: %s", qPrintable(component.errorString()));
    }
    m_resize = new QVariantAnimation(this);
    connect(m_resize, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& height) { setFixedHeight(height.toInt()); });
    connectQmlSignal(m_window, "contentHeightChanged()", this, "fitContent()");
    // A change not stored is said on its own tab only.
    connectQmlSignal(m_window, "currentTabChanged()", m_values.get(), "clearSaveMessage()");
    connectQmlSignal(m_window, "currentTabChanged()", this, "tabChanged()");
    // The first size, before the window is first shown, is that of the General tab.
    setFixedHeight(m_window->property("contentHeight").toInt());
}

SettingsWindowController::~SettingsWindowController() {
    delete m_window;
}

std::optional<SettingsTab> SettingsWindowController::selectedTab() const {
    return SettingsTabs::fromNumber(m_window->property("currentTab").toInt());
}

void SettingsWindowController::show(std::optional<SettingsTab> tab) {
    if (tab) {
        m_window->setProperty("currentTab", static_cast<int>(*tab));
    }
    // The permission is read anew each time the Notifications tab comes on screen; a switch of
    // tabs inside the window does that in the tab itself.
    if (selectedTab() == SettingsTab::notifications) {
        m_permissions->refreshNotifications();
    }
    // The autostart entry can be added or removed outside the program while the window is away.
    m_login.refresh();
    if (!m_placed) {
        // Centred the first time, at the tab's full height; afterwards where the user left it.
        m_placed = true;
        placeCentred(*m_window);
    }
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
    // Typing goes to no field until the user clicks one.
    if (QQuickItem* focused = m_window->activeFocusItem()) {
        focused->setFocus(false);
    }
    Log::debug([this] {
        const auto shown = selectedTab();
        return "settings shown on " + std::string(shown ? SettingsTabs::title(*shown) : "?");
    });
}

void SettingsWindowController::tabChanged() {
    // The autostart entry can be added or removed outside the program while the window shows.
    m_login.refresh();
}

void SettingsWindowController::fitContent() {
    const QMargins chrome = m_window->frameMargins();
    QRect frame = m_window->frameGeometry();
    // Measured against the height the window is on its way to: a message cleared and shown again
    // before a resize has moved must turn that resize round, not let it end at the old size.
    if (m_resize->state() == QAbstractAnimation::Running) {
        frame.setHeight(m_resize->endValue().toInt() + chrome.top() + chrome.bottom());
    }
    std::optional<double> visibleHeight;
    if (const QScreen* screen =
            m_window->screen() ? m_window->screen() : qGuiApp->primaryScreen()) {
        visibleHeight = screen->availableGeometry().height();
    }
    const auto fitted = SettingsWindowFit::fittedFrame(
        Rect{double(frame.x()), double(frame.y()), double(frame.width()), double(frame.height())},
        m_window->property("contentHeight").toDouble(), chrome.top() + chrome.bottom(),
        visibleHeight);
    if (!fitted) {
        return;
    }
    // Qt keeps the window's top-left corner when only its height changes.
    const int height =
        static_cast<int>(std::lround(fitted->height)) - chrome.top() - chrome.bottom();
    m_resize->stop();
    if (m_window->isVisible() && !(m_reduceMotion && m_reduceMotion())) {
        m_resize->setDuration(200);
        m_resize->setStartValue(m_window->height());
        m_resize->setEndValue(height);
        m_resize->start();
    } else {
        setFixedHeight(height);
    }
}

void SettingsWindowController::setFixedHeight(int height) {
    // The limits never cross on the way, so neither is refused.
    if (height > m_window->maximumHeight()) {
        m_window->setMaximumHeight(height);
        m_window->setMinimumHeight(height);
    } else {
        m_window->setMinimumHeight(height);
        m_window->setMaximumHeight(height);
    }
    m_window->setHeight(height);
}

} // namespace skelvane
