#include "shell/SettingsFeature.h"

#include "BuildConfig.h"
#include "platform/LaunchAtLogin.h"
#include "platform/UserTimeZone.h"
#include "settings/AppSettings.h"
#include "settings/SettingsRules.h"
#include "settings/SettingsTexts.h"
#include "settingswindow/GeneralActions.h"
#include "settingswindow/SettingsWindowController.h"
#include "settingswindow/WelcomeController.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

// The QML modules of the windows, linked statically into the program.
Q_IMPORT_QML_PLUGIN(Skelvane_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Skelvane_SettingsPlugin)

namespace skelvane {

SettingsFeature::SettingsFeature(AppSettings& settings, NotificationController& notifications,
                                 LocationAccess& location, SpeedTestRunner& speed,
                                 const AppPaths& paths, QObject* parent)
    : QObject(parent), m_settings(settings), m_notifications(notifications), m_location(location),
      m_speed(speed), m_general(std::make_unique<GeneralActions>(
                          std::string(SettingsRules::togglePanelDefaultShortcut),
                          SettingsTexts::versionText(BuildConfig::version, std::nullopt))),
      m_login(std::make_unique<LaunchAtLogin>(LaunchAtLogin::entryPath(paths),
                                              QCoreApplication::applicationFilePath())) {}

SettingsFeature::~SettingsFeature() = default;

QQmlEngine& SettingsFeature::engine() {
    if (!m_engine) {
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    return *m_engine;
}

void SettingsFeature::showSettings(std::optional<SettingsTab> tab) {
    if (!m_window) {
        m_window = std::make_unique<SettingsWindowController>(
            engine(),
            SettingsWindowController::Parts{m_settings, m_notifications, m_location, m_speed,
                                            *m_general, *m_login, userTimeZone()});
        m_window->reduceMotion = reduceMotion;
    }
    m_window->show(tab);
}

void SettingsFeature::offerWelcome() {
    if (m_settings.hasSeenWelcome()) {
        return;
    }
    QTimer::singleShot(400, this, [this] {
        if (!m_welcome) {
            m_welcome = std::make_unique<WelcomeController>(engine(), m_settings, m_notifications,
                                                            m_location, *m_login);
            m_welcome->reduceMotion = reduceMotion;
            m_welcome->reduceTransparency = reduceTransparency;
        }
        m_welcome->show();
    });
}

} // namespace skelvane
