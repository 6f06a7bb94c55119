#pragma once

#include "SpeedTestServices.h"

#include "notifications/LocationAccess.h"
#include "notifications/NotificationController.h"
#include "platform/LaunchAtLogin.h"
#include "settings/AppSettings.h"
#include "settings/SettingsKey.h"
#include "settingswindow/GeneralActions.h"
#include "settingswindow/SettingsWindowController.h"
#include "settingswindow/WelcomeController.h"
#include "speedtest/SpeedTestRunner.h"
#include "store/LogReader.h"
#include "store/LogStore.h"
#include "store/LogWriter.h"
#include "theme/Palette.h"
#include "theme/ViewEngine.h"

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace skelvane::test {

// The settings and welcome windows over a settings store in a fresh folder, a log in memory, a
// speed-test runner whose tool is never started, and a notification controller on `bus` (no bus
// at all unless a test gives one).
class SettingsWindowFixture : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        settings.registerDefaults();
        Palette::shared().setDark(false);
    }

    void TearDown() override { Palette::shared().setDark(false); }

    SpeedTestRunner& speed() {
        if (!m_speed) {
            m_speed = std::make_unique<SpeedTestRunner>(
                writer, reader, SpeedTestRunner::ConditionsSource{}, settings,
                speedTestServices(clock, folder.filePath(QStringLiteral("no-tool")).toStdString()));
        }
        return *m_speed;
    }

    SettingsWindowController& window() {
        if (!m_window) {
            m_window = std::make_unique<SettingsWindowController>(
                views.engine(),
                SettingsWindowController::Parts{
                    settings, notifications(), location, speed(), general, login, clock,
                    "Europe/London", [this] { return reduceMotion; }, offersNetworkLookup});
        }
        return *m_window;
    }

    WelcomeController& welcome() {
        if (!m_welcome) {
            m_welcome = std::make_unique<WelcomeController>(
                views.engine(), settings, notifications(), location, login,
                [this] { return reduceMotion; }, [] { return false; });
        }
        return *m_welcome;
    }

    NotificationController& notifications() {
        if (!m_notifications) {
            m_notifications = std::make_unique<NotificationController>(
                [this] { return settings.alertSettings(); }, bus);
        }
        return *m_notifications;
    }

    // The item of the window with that object name; fails the test when there is none.
    static QQuickItem* item(QQuickWindow* window, const char* name) {
        auto* found = window->findChild<QQuickItem*>(QString::fromLatin1(name));
        // A repeater's items are children of the item they show in, not of the window.
        found = found ? found : inTree(window->contentItem(), QString::fromLatin1(name));
        if (!found) {
            ADD_FAILURE() << "no item " << name;
            throw std::runtime_error("no such item");
        }
        return found;
    }

    static QQuickItem* inTree(QQuickItem* root, const QString& name) {
        for (QQuickItem* child : root->childItems()) {
            if (child->objectName() == name) {
                return child;
            }
            if (QQuickItem* found = inTree(child, name)) {
                return found;
            }
        }
        return nullptr;
    }

    static void click(QQuickWindow* window, QQuickItem* item) {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    // Types the text into whatever has the window's focus, key by key.
    static void type(QQuickWindow* window, const char* text) {
        for (const char* c = text; *c; ++c) {
            QTest::keyClick(window, *c);
        }
    }

    // A file where the settings folder should be: every write fails until it is gone.
    void blockSettingsFolder() {
        QFile blocker(folder.filePath(QStringLiteral("settings")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    void unblockSettingsFolder() {
        ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("settings"))));
    }

    QTemporaryDir folder;
    SettingsStore store{folder.filePath(QStringLiteral("settings")).toStdString(), nullptr};
    AppSettings settings{store, [] { return std::optional<std::string>("GB"); }};
    std::unique_ptr<LogStore> log = LogStore::inMemory();
    LogWriter writer{*log};
    LogReader reader{*log};
    QDBusConnection bus{QStringLiteral("no bus")};
    LocationAccess location;
    // The wall clock of the windows and of the speed tests: 3 June 2024, 11:00 UTC.
    std::function<Instant()> clock = [] { return 1'717'412'400.0; };
    // What the windows ask: motion reduced, a hot-key registry that takes nothing, the updater's
    // automatic checks (stored as the updater stores them).
    bool reduceMotion = true;
    bool offersNetworkLookup = true; // a build that names a lookup service
    GeneralActions::TryHotKey tryHotKey;
    GeneralActions general{"Meta+Shift+W", "0.1.0",
                           [this](const std::string& combo, GeneralActions::Refused refused) {
                               return tryHotKey && tryHotKey(combo, std::move(refused));
                           },
                           [this] { return settings.automaticallyCheckForUpdates(); },
                           [this](bool on, GeneralActions::Refused refused) {
                               settings.set(SettingsKey::automaticallyCheckForUpdates, on, &general,
                                            std::move(refused));
                           }};
    LaunchAtLogin login{folder.filePath(QStringLiteral("autostart/skelvane.desktop")),
                        QStringLiteral("/usr/bin/skelvane")};
    ViewEngine views;

private:
    std::unique_ptr<NotificationController> m_notifications;
    std::unique_ptr<SpeedTestRunner> m_speed;
    std::unique_ptr<SettingsWindowController> m_window;
    std::unique_ptr<WelcomeController> m_welcome;
};

} // namespace skelvane::test
