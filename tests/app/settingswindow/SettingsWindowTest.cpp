#include "SettingsWindowFixture.h"

#include "DebugLines.h"
#include "FileModesBinding.h"
#include "PrivateBus.h"
#include "VisibleTexts.h"

#include "settings/SettingsTab.h"
#include "settingswindow/SettingsValues.h"
#include "settingswindow/SettingsWindowTexts.h"
#include "settingswindow/TargetsField.h"

#include <QScreen>
#include <QSignalSpy>
#include <QVariantAnimation>

#include <sys/stat.h>

namespace skelvane {
namespace {

using SettingsWindowTest = test::SettingsWindowFixture;

// The window opens on the tab asked for, by number or by a URL command's name, with the tab's
// title as its own; with no tab it stays where it was; each showing says which tab it is on.
TEST_F(SettingsWindowTest, OpensOnEachTab) {
    test::DebugLines lines;
    window().show();
    EXPECT_EQ(window().selectedTab(), SettingsTab::general);
    EXPECT_EQ(window().window()->title(), "General");
    for (const SettingsTab tab : allCases<SettingsTab>()) {
        window().show(tab);
        EXPECT_EQ(window().selectedTab(), tab);
        EXPECT_EQ(window().window()->title().toStdString(), SettingsTabs::title(tab));
    }
    window().show(SettingsTabs::fromURLName("Speed-Test"));
    EXPECT_EQ(window().window()->title(), "Speed test");
    window().show(SettingsTabs::fromURLName("appearance"));
    EXPECT_EQ(window().selectedTab(), SettingsTab::general);
    window().show(SettingsTabs::fromURLName("notification"));
    EXPECT_EQ(window().selectedTab(), SettingsTab::general);
    EXPECT_TRUE(window().window()->isVisible());
    std::vector<std::string> shownLines;
    for (const auto& line : lines.finish()) {
        if (line.starts_with("settings shown")) {
            shownLines.push_back(line);
        }
    }
    EXPECT_EQ(shownLines, (std::vector<std::string>{
                              "settings shown on General", "settings shown on General",
                              "settings shown on Monitoring", "settings shown on Speed test",
                              "settings shown on Notifications", "settings shown on Speed test",
                              "settings shown on General", "settings shown on General"}));
}

// Closing only hides the window; the next showing brings back the same one on the last tab.
TEST_F(SettingsWindowTest, ClosingHidesTheSameWindow) {
    window().show(SettingsTab::monitoring);
    QQuickWindow* shown = window().window();
    shown->close();
    EXPECT_FALSE(shown->isVisible());
    window().show();
    EXPECT_EQ(window().window(), shown);
    EXPECT_EQ(window().selectedTab(), SettingsTab::monitoring);
}

// The window's height follows the tab and the rows it shows, from a fixed top edge.
TEST_F(SettingsWindowTest, KeepsItsTopEdgeWhenItsHeightChanges) {
    window().show(SettingsTab::notifications);
    QQuickWindow* shown = window().window();
    shown->setPosition(120, 80);
    const int shortHeight = shown->height();
    EXPECT_EQ(shortHeight, shown->property("contentHeight").toInt());

    settings.defaults().set("quietHoursEnabled", true); // shows "From" and "Until"
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown->height() > shortHeight; }, 2000));
    const int taller = shown->height();
    EXPECT_EQ(shown->y(), 80);

    window().show(SettingsTab::monitoring);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown->height() != taller; }, 2000));
    EXPECT_EQ(shown->height(), shown->property("contentHeight").toInt());
    EXPECT_EQ(shown->position(), QPoint(120, 80));
}

// The window opens centred, and the user cannot resize it: its height is fixed to the tab's
// through every change.
TEST_F(SettingsWindowTest, OpensCentredAndCannotBeResized) {
    window().show(SettingsTab::general);
    QQuickWindow* shown = window().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    const QRect screen = shown->screen()->availableGeometry();
    EXPECT_LE(std::abs(shown->geometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(shown->geometry().center().y() - screen.center().y()), 1);
    EXPECT_EQ(shown->flags() & Qt::WindowMinMaxButtonsHint, Qt::WindowFlags());
    for (const SettingsTab tab : {SettingsTab::notifications, SettingsTab::monitoring}) {
        window().show(tab);
        EXPECT_EQ(shown->minimumSize(), shown->size());
        EXPECT_EQ(shown->maximumSize(), shown->size());
    }
}

// The quiet-hours list of 24 rows opens below the tab bar, never over it.
TEST_F(SettingsWindowTest, LongListOpensBelowTheTabBar) {
    settings.defaults().set("quietHoursEnabled", true);
    window().show(SettingsTab::notifications);
    QQuickWindow* shown = window().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    QQuickItem* picker = item(shown, "quietStartPicker");
    click(shown, picker);
    auto* popup = picker->property("popup").value<QObject*>();
    ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->property("opened").toBool(); }, 2000));
    auto* list = popup->property("background").value<QQuickItem*>();
    EXPECT_GE(list->mapToScene(QPointF(0, 0)).y(), 62);
    EXPECT_LE(list->mapToScene(QPointF(0, list->height())).y(), shown->height());
    QTest::keyClick(shown, Qt::Key_Escape);
}

using SettingsWindowLabTest = test::SettingsWindowFixture;

// On the shortest Notifications tab (notifications allowed, no quiet hours) the Announce list
// opens with all its rows inside the window: its last row is picked with one click.
TEST_F(SettingsWindowLabTest, ShortTabsListOpensWhereAllItsRowsFit) {
    test::PrivateBus privateBus;
    if (!privateBus.ok()) {
        GTEST_SKIP() << "dbus-daemon is not available";
    }
    bus = privateBus.connect(QStringLiteral("settings"));
    ASSERT_TRUE(privateBus.startTemplate(QStringLiteral("notification_daemon"),
                                         QStringLiteral("org.freedesktop.Notifications")))
        << "python3-dbusmock is not available";
    window().show(SettingsTab::notifications);
    QQuickWindow* shown = window().window();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return notifications().access() == NotificationController::Access::allowed; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return shown->height() == shown->property("contentHeight").toInt(); }, 2000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));

    QQuickItem* picker = item(shown, "announcePicker");
    click(shown, picker);
    auto* popup = picker->property("popup").value<QObject*>();
    ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->property("opened").toBool(); }, 2000));
    auto* list = popup->property("contentItem").value<QQuickItem*>();
    EXPECT_LE(list->property("contentHeight").toDouble(), list->height());
    const QRectF area = list->mapRectToScene(list->boundingRect());
    EXPECT_GE(area.top(), 0);
    EXPECT_LE(area.bottom(), shown->height());
    QQuickItem* last = nullptr;
    for (QQuickItem* row : list->property("contentItem").value<QQuickItem*>()->childItems()) {
        if (row->property("text").toString() == QStringLiteral("Outages over 30 min")) {
            last = row;
        }
    }
    ASSERT_TRUE(last);
    click(shown, last);
    EXPECT_EQ(store.value("notifyMinimumMinutes"), nlohmann::json(30));
}

// A change on every tab lands in the store as its typed value.
TEST_F(SettingsWindowTest, EachTabWritesTheStore) {
    window().show(SettingsTab::general);
    QQuickWindow* shown = window().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    click(shown, item(shown, "keepAwakeSwitch"));
    EXPECT_TRUE(settings.keepAwakeOnPower());

    window().show(SettingsTab::monitoring);
    QMetaObject::invokeMethod(item(shown, "intervalPicker"), "activated", Q_ARG(int, 2));
    EXPECT_EQ(store.value("monitorInterval"), nlohmann::json(30));
    EXPECT_EQ(settings.monitorInterval(), 30);

    window().show(SettingsTab::speedTest);
    QQuickItem* minimum = item(shown, "minimumField");
    minimum->forceActiveFocus();
    type(shown, "36,5");
    EXPECT_EQ(store.value("minimumDownloadMbps"), nlohmann::json(36.5));
    QQuickItem* plan = item(shown, "planField");
    plan->forceActiveFocus();
    type(shown, "Fibre 150");
    EXPECT_EQ(store.value("planName"), nlohmann::json("Fibre 150"));

    // Showing the window again leaves no field focused.
    window().show(SettingsTab::notifications);
    EXPECT_FALSE(plan->hasActiveFocus());
    click(shown, item(shown, "notificationsSwitch"));
    EXPECT_FALSE(settings.notificationsEnabled());
}

// The General tab's update button asks for a check, which the application hands to the updater.
TEST_F(SettingsWindowTest, UpdateButtonAsksForACheck) {
    general.setChecksForUpdates(true);
    window().show(SettingsTab::general);
    QQuickWindow* shown = window().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    QSignalSpy asked(&general, &GeneralActions::checkForUpdatesRequested);
    click(shown, item(shown, "checkForUpdatesButton"));
    EXPECT_EQ(asked.count(), 1);
}

// The minimum-download field takes only finite numbers of 0 or more; anything else stores 0
// and the field then shows its placeholder.
TEST_F(SettingsWindowTest, MinimumFieldRefusesWhatIsNoSpeed) {
    window().show(SettingsTab::speedTest);
    QQuickWindow* shown = window().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    QQuickItem* minimum = item(shown, "minimumField");
    for (const char* typed : {"inf", "nan", "1e999", "-5", "abc"}) {
        SCOPED_TRACE(typed);
        settings.defaults().set("minimumDownloadMbps", 80.0);
        minimum->setProperty("text", QString());
        minimum->forceActiveFocus();
        type(shown, typed);
        EXPECT_EQ(store.value("minimumDownloadMbps"), nlohmann::json(0.0));
        minimum->setFocus(false); // ends editing
        EXPECT_EQ(minimum->property("text").toString(), QString());
    }
}

// An interval the checks do not take (45) shows as the one they use; picking a row stores its
// number.
TEST_F(SettingsWindowTest, IntervalPickerShowsTheIntervalInUse) {
    settings.defaults().set("monitorInterval", 45);
    window().show(SettingsTab::monitoring);
    QQuickItem* picker = item(window().window(), "intervalPicker");
    EXPECT_EQ(picker->property("currentIndex").toInt(), 0);
    QMetaObject::invokeMethod(picker, "activated", Q_ARG(int, 2));
    EXPECT_EQ(store.value("monitorInterval"), nlohmann::json(30));
    EXPECT_EQ(picker->property("currentIndex").toInt(), 2);
    // A change made elsewhere shows at once.
    settings.defaults().set("monitorInterval", 60);
    EXPECT_EQ(picker->property("currentIndex").toInt(), 3);
}

// With notifications off, "Announce" and "Quiet hours" cannot be changed, but "From" and "Until"
// still can; turning quiet hours off hides them and keeps their values.
TEST_F(SettingsWindowTest, NotificationRowsFollowTheSwitches) {
    settings.defaults().set("quietHoursEnabled", true);
    settings.defaults().set("notificationsEnabled", false);
    window().show(SettingsTab::notifications);
    QQuickWindow* shown = window().window();
    EXPECT_FALSE(item(shown, "announcePicker")->isEnabled());
    EXPECT_FALSE(item(shown, "quietHoursSwitch")->isEnabled());
    QQuickItem* start = item(shown, "quietStartPicker");
    EXPECT_TRUE(start->isEnabled());
    EXPECT_TRUE(start->isVisible());
    EXPECT_EQ(start->property("currentIndex").toInt(), 22);

    settings.defaults().set("quietHoursStart", 90); // not a whole hour: no row
    EXPECT_EQ(start->property("currentIndex").toInt(), -1);
    settings.defaults().set("quietHoursEnabled", false);
    EXPECT_FALSE(start->isVisible());
    EXPECT_EQ(store.value("quietHoursStart"), nlohmann::json(90));
}

// Clicking the hot-key field and pressing a combination records it; a key without a modifier
// is no shortcut and leaves the field recording; Escape stops recording and records nothing.
TEST_F(SettingsWindowTest, HotKeyFieldRecordsTheCombinationPressed) {
    std::vector<std::string> tried;
    tryHotKey = [&tried](const std::string& combo, const GeneralActions::Refused&) {
        tried.push_back(combo);
        return true;
    };
    window().show(SettingsTab::general);
    QQuickWindow* shown = window().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    QQuickItem* field = item(shown, "hotKeyField");
    EXPECT_EQ(general.hotKey(), "Meta+Shift+W");

    click(shown, field);
    ASSERT_TRUE(field->hasActiveFocus());
    QTest::keyClick(shown, Qt::Key_K);
    EXPECT_TRUE(field->hasActiveFocus());
    QTest::keyClick(shown, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(general.hotKey(), "Ctrl+Alt+K");
    EXPECT_FALSE(field->hasActiveFocus()) << "recording ends with the combination";

    click(shown, field);
    ASSERT_TRUE(field->hasActiveFocus());
    QTest::keyClick(shown, Qt::Key_Escape);
    EXPECT_FALSE(field->hasActiveFocus());
    EXPECT_EQ(tried, std::vector<std::string>{"Ctrl+Alt+K"});
    EXPECT_EQ(general.hotKey(), "Ctrl+Alt+K");
}

// The login switch reads the autostart entry each time the window shows, so an entry removed
// outside the program shows off, and one click turns it on again.
TEST_F(SettingsWindowTest, LoginSwitchFollowsAnEntryRemovedOutside) {
    window().show(SettingsTab::general);
    QQuickWindow* shown = window().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    QQuickItem* toggle = item(shown, "loginSwitch");
    click(shown, toggle);
    ASSERT_TRUE(login.enabled());
    shown->close();
    ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("autostart/skelvane.desktop"))));
    window().show();
    EXPECT_FALSE(toggle->property("checked").toBool());
    click(shown, toggle);
    EXPECT_TRUE(login.enabled());
    EXPECT_TRUE(toggle->property("checked").toBool());
}

// It is read anew on every change of tab too: an entry removed while the window shows another
// tab shows off on coming back, and one added shows on.
TEST_F(SettingsWindowTest, LoginSwitchFollowsTheEntryOnEveryTabChange) {
    const QString entry = folder.filePath(QStringLiteral("autostart/skelvane.desktop"));
    login.setEnabled(true);
    window().show(SettingsTab::general);
    QQuickWindow* shown = window().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    QQuickItem* toggle = item(shown, "loginSwitch");
    ASSERT_TRUE(toggle->property("checked").toBool());
    click(shown, item(shown, "tabButton1"));
    ASSERT_TRUE(QFile::remove(entry));
    click(shown, item(shown, "tabButton0"));
    EXPECT_FALSE(toggle->property("checked").toBool());

    click(shown, item(shown, "tabButton3"));
    QFile written(entry);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write(LaunchAtLogin::entryText(QStringLiteral("/usr/bin/skelvane")));
    written.close();
    click(shown, item(shown, "tabButton0"));
    EXPECT_TRUE(toggle->property("checked").toBool());
}

// Picking an appearance from the keyboard stores it; picking the one that applies already
// stores nothing (also "system" over a stored text the theme reads as system).
TEST_F(SettingsWindowTest, AppearancePickedAgainStoresNothing) {
    window().show(SettingsTab::general);
    QQuickWindow* shown = window().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    QQuickItem* picker = item(shown, "appearancePicker");
    QSignalSpy writes(&store, &SettingsStore::changed);
    picker->forceActiveFocus();
    QTest::keyClick(shown, Qt::Key_Down);
    QTest::keyClick(shown, Qt::Key_Down);
    EXPECT_EQ(store.value("appearanceTheme"), nlohmann::json("dark"));
    EXPECT_EQ(writes.count(), 2);
    QTest::keyClick(shown, Qt::Key_Down); // already the last row
    window().values().setAppearanceIndex(2);
    EXPECT_EQ(writes.count(), 2);

    store.set("appearanceTheme", "Dark");
    writes.clear();
    window().values().setAppearanceIndex(0);
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(store.value("appearanceTheme"), nlohmann::json("Dark"));
}

// A refused keep-awake shows under its switch, and goes once it is no longer refused.
TEST_F(SettingsWindowTest, KeepAwakeRefusalShowsUnderTheSwitch) {
    window().show(SettingsTab::general);
    QQuickWindow* shown = window().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    QQuickItem* message = item(shown, "keepAwakeMessage");
    EXPECT_FALSE(message->isVisible());
    general.setKeepAwakeRefused(true);
    EXPECT_TRUE(message->isVisible());
    EXPECT_TRUE(message->property("text").toString().startsWith("The system refused"));
    general.setKeepAwakeRefused(false);
    EXPECT_FALSE(message->isVisible());
}

// A change the store refuses is said under its tab, and the control shows the value in use; the
// message goes with the next stored change or another tab. The address field keeps the typed
// text and says it on its own line.
TEST_F(SettingsWindowTest, AChangeNotSavedSaysSoWhereItWasMade) {
    window().show(SettingsTab::general);
    QQuickWindow* shown = window().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    QQuickItem* message = item(shown, "saveMessage");
    QQuickItem* keepAwake = item(shown, "keepAwakeSwitch");
    EXPECT_FALSE(message->isVisible());
    const int height = shown->height();
    blockSettingsFolder();

    click(shown, keepAwake);
    // Refused once the write was tried, off the window's thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return message->isVisible(); }, 10000));
    EXPECT_FALSE(settings.keepAwakeOnPower());
    EXPECT_FALSE(keepAwake->property("checked").toBool());
    const std::string text = message->property("text").toString().toStdString();
    EXPECT_TRUE(text.starts_with("This change was not saved: cannot create ")) << text;
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown->height() > height; }, 2000));
    const QRectF line(message->mapToScene(QPointF()), message->size());
    EXPECT_GE(line.top(), keepAwake->mapToScene(QPointF(0, keepAwake->height())).y());
    EXPECT_LE(line.bottom(), shown->height());

    window().show(SettingsTab::monitoring);
    EXPECT_FALSE(message->isVisible());
    QQuickItem* field = item(shown, "targetsField");
    click(shown, field);
    QTest::keyClick(shown, Qt::Key_A, Qt::ControlModifier);
    type(shown, "8.8.8.8");
    click(shown, item(shown, "applyButton"));
    QQuickItem* targetsMessage = item(shown, "targetsMessage");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return targetsMessage->property("text").toString().startsWith(
                QStringLiteral("This change was not saved: cannot create "));
        },
        10000));
    EXPECT_TRUE(targetsMessage->isVisible());
    EXPECT_TRUE(targetsMessage->property("isError").toBool());
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("8.8.8.8"));
    EXPECT_NE(settings.internetTargets(), std::vector<std::string>{"8.8.8.8"});

    window().show(SettingsTab::general);
    click(shown, keepAwake);
    ASSERT_TRUE(QTest::qWaitFor([&] { return message->isVisible(); }, 10000));
    unblockSettingsFolder();
    click(shown, keepAwake);
    EXPECT_TRUE(settings.keepAwakeOnPower());
    EXPECT_TRUE(keepAwake->property("checked").toBool());
    EXPECT_FALSE(message->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown->height() == height; }, 2000));
}

// The hot key, the automatic update checks and the appearance say on the same line that a change
// was not saved while the settings file cannot be read, and each shows the value stored.
TEST_F(SettingsWindowTest, ChangesOfTheGeneralTabNotSavedAreSaid) {
    store.set("planName", "Fibre"); // a settings file to lose sight of
    // The registry grabs every shortcut; storing it is what fails.
    tryHotKey = [this](const std::string& combo, GeneralActions::Refused refused) {
        settings.set(SettingsKey::togglePanelShortcut, combo, &general, std::move(refused));
        return true;
    };
    general.setChecksForUpdates(true);
    window().show(SettingsTab::general);
    QQuickWindow* shown = window().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    QQuickItem* message = item(shown, "saveMessage");
    QQuickItem* automaticSwitch = item(shown, "automaticChecksSwitch");
    QQuickItem* picker = item(shown, "appearancePicker");
    const auto notSaved = [&] {
        const std::string text = message->property("text").toString().toStdString();
        return message->isVisible() && text == "This change was not saved: cannot read " +
                                                   store.filePath() + ": Permission denied";
    };
    const test::FileModesBinding binding;
    ASSERT_EQ(::chmod(store.filePath().c_str(), 0), 0);

    click(shown, item(shown, "hotKeyField"));
    QTest::keyClick(shown, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    // Refused once the write was tried, off the window's thread.
    ASSERT_TRUE(QTest::qWaitFor(notSaved, 10000))
        << message->property("text").toString().toStdString();
    EXPECT_EQ(general.hotKey(), "Meta+Shift+W");

    window().values().clearSaveMessage();
    click(shown, automaticSwitch);
    ASSERT_TRUE(QTest::qWaitFor(notSaved, 10000));
    EXPECT_TRUE(automaticSwitch->property("checked").toBool());

    window().values().clearSaveMessage();
    picker->forceActiveFocus();
    QTest::keyClick(shown, Qt::Key_Down);
    ASSERT_TRUE(QTest::qWaitFor(notSaved, 10000));
    EXPECT_EQ(window().values().appearanceIndex(), 0);

    ASSERT_EQ(::chmod(store.filePath().c_str(), 0644), 0);
    click(shown, automaticSwitch);
    EXPECT_FALSE(automaticSwitch->property("checked").toBool());
    EXPECT_FALSE(message->isVisible());
    EXPECT_EQ(store.textValue("planName"), "Fibre");
}

// With the settings folder not writable, a row clicked in a list is refused: the list shows the
// stored row again, also after another tab and another showing of the window.
TEST_F(SettingsWindowTest, ARefusedPickShowsTheStoredRow) {
    struct Case {
        const char* picker;
        SettingsTab tab;
        const char* row;
        int (SettingsValues::*stored)() const;
    };
    const Case cases[] = {
        {"intervalPicker", SettingsTab::monitoring, "Every 60 seconds",
         &SettingsValues::intervalIndex},
        {"appearancePicker", SettingsTab::general, "Dark", &SettingsValues::appearanceIndex},
        {"speedTestPicker", SettingsTab::speedTest, "Every 3 hours",
         &SettingsValues::speedTestIndex},
    };
    blockSettingsFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picker);
        window().show(c.tab);
        QQuickWindow* shown = window().window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
        QQuickItem* picker = item(shown, c.picker);
        const QString before = picker->property("displayText").toString();
        const int stored = (window().values().*c.stored)();
        ASSERT_NE(before, QString::fromLatin1(c.row));

        click(shown, picker);
        auto* popup = picker->property("popup").value<QObject*>();
        ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->property("opened").toBool(); }, 2000));
        auto* list = popup->property("contentItem").value<QQuickItem*>();
        QQuickItem* row = nullptr;
        for (QQuickItem* r : list->property("contentItem").value<QQuickItem*>()->childItems()) {
            row = r->property("text").toString() == QString::fromLatin1(c.row) ? r : row;
        }
        ASSERT_TRUE(row);
        click(shown, row);
        ASSERT_TRUE(
            QTest::qWaitFor([popup] { return !popup->property("visible").toBool(); }, 2000));

        // The pick clears the message line; the refusal comes back once the write was tried.
        QQuickItem* message = item(shown, "saveMessage");
        ASSERT_TRUE(QTest::qWaitFor([message] { return message->isVisible(); }, 10000));
        EXPECT_EQ((window().values().*c.stored)(), stored);
        EXPECT_EQ(picker->property("currentIndex").toInt(), stored);
        EXPECT_EQ(picker->property("displayText").toString(), before);

        window().show(c.tab == SettingsTab::general ? SettingsTab::monitoring
                                                    : SettingsTab::general);
        shown->close();
        window().show(c.tab);
        EXPECT_EQ(picker->property("displayText").toString(), before);
    }
    unblockSettingsFolder();
}

// A pick clears the message line, which starts the window shrinking, and its refusal brings the
// line back before the window has moved: after two refusals in a row the window ends at the
// height of the tab with its message, the message whole inside it.
TEST_F(SettingsWindowTest, ASecondRefusalInARowKeepsTheWholeMessage) {
    struct Case {
        SettingsTab tab;
        void (SettingsValues::*pick)(int);
        QStringList titles;
        const char* rows[2];
    };
    const Case cases[] = {
        {SettingsTab::monitoring,
         &SettingsValues::setIntervalIndex,
         SettingsValues::intervalTitles(),
         {"Every 30 seconds", "Every 60 seconds"}},
        {SettingsTab::speedTest,
         &SettingsValues::setSpeedTestIndex,
         SettingsValues::speedTestTitles(),
         {"Every hour", "Every 3 hours"}},
    };
    reduceMotion = false;
    blockSettingsFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(SettingsTabs::title(c.tab)));
        window().show(c.tab);
        QQuickWindow* shown = window().window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
        auto* resize = window().findChild<QVariantAnimation*>();
        ASSERT_NE(resize, nullptr);
        QQuickItem* message = item(shown, "saveMessage");
        for (const char* row : c.rows) {
            SCOPED_TRACE(row);
            const int index = c.titles.indexOf(QString::fromLatin1(row));
            ASSERT_GE(index, 0);
            (window().values().*c.pick)(index);
            EXPECT_FALSE(message->isVisible());
            // The refusal, then the end of the resize it started.
            ASSERT_TRUE(QTest::qWaitFor([&] { return message->isVisible(); }, 10000));
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return resize->state() == QAbstractAnimation::Stopped; }, 5000));
            EXPECT_EQ(shown->height(), shown->property("contentHeight").toInt());
            EXPECT_LE(message->mapToScene(QPointF(0, message->height())).y(), shown->height());
        }
        window().values().clearSaveMessage();
    }
    unblockSettingsFolder();
}

// The lookup's switch only where the build names a lookup service; elsewhere the row says so.
// Without a notification service the Notifications tab says so in place of "Allow…".
TEST_F(SettingsWindowTest, OffersOnlyWhatThisSessionAndBuildCanDo) {
    window().show(SettingsTab::monitoring);
    QQuickWindow* shown = window().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    QQuickItem* lookupSwitch = item(shown, "networkLookupSwitch");
    EXPECT_TRUE(lookupSwitch->isVisible());
    EXPECT_FALSE(item(shown, "noNetworkLookupText")->isVisible());
    click(shown, lookupSwitch);
    EXPECT_FALSE(settings.publicNetworkLookup());

    window().show(SettingsTab::notifications);
    EXPECT_TRUE(item(shown, "noNotificationServiceText")->isVisible());
    const QStringList texts = test::visibleTexts(shown->contentItem());
    EXPECT_FALSE(texts.contains(SettingsWindowTexts::allowNotifications));
    EXPECT_FALSE(texts.contains(SettingsWindowTexts::notificationsNotAsked));
}

TEST_F(SettingsWindowTest, WithoutALookupServiceTheRowSaysSo) {
    offersNetworkLookup = false;
    window().show(SettingsTab::monitoring);
    QQuickWindow* shown = window().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    EXPECT_FALSE(item(shown, "networkLookupSwitch")->isVisible());
    EXPECT_TRUE(item(shown, "noNetworkLookupText")->isVisible());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return shown->height() == shown->property("contentHeight").toInt(); }, 2000));
}

// With a feed the update row offers its button and the automatic switch, both driven by clicks;
// without one it offers neither and says that this build checks for no updates.
TEST_F(SettingsWindowTest, UpdateControlsOnlyWhereThereIsAFeed) {
    QSignalSpy checks(&general, &GeneralActions::checkForUpdatesRequested);
    window().show(SettingsTab::general);
    QQuickWindow* shown = window().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    QQuickItem* button = item(shown, "checkForUpdatesButton");
    QQuickItem* automaticSwitch = item(shown, "automaticChecksSwitch");
    QQuickItem* noUpdates = item(shown, "noUpdatesText");
    EXPECT_FALSE(button->isVisible());
    EXPECT_FALSE(automaticSwitch->isVisible());
    EXPECT_TRUE(noUpdates->isVisible());

    general.setChecksForUpdates(true);
    EXPECT_TRUE(button->isVisible());
    EXPECT_FALSE(noUpdates->isVisible());
    EXPECT_TRUE(automaticSwitch->property("checked").toBool());
    click(shown, button);
    EXPECT_EQ(checks.count(), 1);
    click(shown, automaticSwitch);
    EXPECT_FALSE(settings.automaticallyCheckForUpdates());
    EXPECT_FALSE(automaticSwitch->property("checked").toBool());
}

// Every control of a tab ends at the same right edge, also beside a title too long for its
// row; a button's title keeps clear of the button's edges.
TEST_F(SettingsWindowTest, ControlsLineUpAtTheRightEdge) {
    settings.defaults().set("quietHoursEnabled", true);
    general.setChecksForUpdates(true);
    const struct {
        SettingsTab tab;
        std::vector<const char*> controls;
    } tabs[] = {
        {SettingsTab::general,
         {"hotKeyField", "keepAwakeSwitch", "loginSwitch", "appearancePicker",
          "checkForUpdatesButton", "automaticChecksSwitch"}},
        {SettingsTab::notifications,
         {"notificationsSwitch", "announcePicker", "quietHoursSwitch", "quietStartPicker"}},
    };
    for (const auto& [tab, controls] : tabs) {
        window().show(tab);
        QQuickWindow* shown = window().window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
        for (const char* name : controls) {
            SCOPED_TRACE(name);
            const QQuickItem* control = item(shown, name);
            EXPECT_NEAR(control->mapToScene(QPointF(control->width(), 0)).x(), 500 - 30, 0.5);
        }
    }
    // A title longer than its row has room for wraps, and its control keeps its place.
    QQuickWindow* shown = window().window();
    QQuickItem* control = item(shown, "notificationsSwitch");
    QQuickItem* row = control->parentItem()->parentItem()->parentItem();
    const int height = static_cast<int>(row->height());
    row->setProperty("title", row->property("title").toString() + QStringLiteral(" again"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return row->height() > height; }, 2000));
    EXPECT_NEAR(control->mapToScene(QPointF(control->width(), 0)).x(), 500 - 30, 0.5);

    const QQuickItem* button = item(shown, "checkForUpdatesButton");
    const auto* title = button->property("contentItem").value<QQuickItem*>();
    EXPECT_GE(button->width() - title->implicitWidth(), 20);
}

// A click opens the explanation below the button, a second one closes it.
TEST_F(SettingsWindowTest, InfoButtonTogglesItsPopover) {
    window().show(SettingsTab::general);
    QQuickWindow* shown = window().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    QQuickItem* info = item(shown, "infoButton");
    EXPECT_FALSE(info->property("popoverShown").toBool());
    click(shown, info);
    EXPECT_TRUE(info->property("popoverShown").toBool());
    click(shown, info);
    EXPECT_TRUE(QTest::qWaitFor([info] { return !info->property("popoverShown").toBool(); }, 2000));
}

// An explanation opens below its button where it fits, and above it near the window's bottom
// edge: every one of them is shown whole, inside the window.
TEST_F(SettingsWindowTest, InfoPopoversOpenWhereTheyFit) {
    general.setChecksForUpdates(true); // the automatic-check row is the last
    for (const SettingsTab tab :
         {SettingsTab::general, SettingsTab::monitoring, SettingsTab::speedTest}) {
        window().show(tab);
        QQuickWindow* shown = window().window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
        bool openedAbove = false;
        for (QQuickItem* info : shown->findChildren<QQuickItem*>(QStringLiteral("infoButton"))) {
            if (!info->isVisible()) {
                continue;
            }
            click(shown, info);
            ASSERT_TRUE(info->property("popoverShown").toBool());
            auto* popup = info->property("explanation").value<QObject*>();
            ASSERT_TRUE(popup);
            auto* frame = popup->property("background").value<QQuickItem*>();
            ASSERT_TRUE(frame);
            const QRectF area = frame->mapRectToScene(frame->boundingRect());
            const QRectF button = info->mapRectToScene(info->boundingRect());
            EXPECT_GE(area.top(), 0);
            EXPECT_LE(area.bottom(), shown->height());
            EXPECT_FALSE(area.intersects(button));
            openedAbove = openedAbove || area.bottom() <= button.top();
            click(shown, info);
            EXPECT_TRUE(
                QTest::qWaitFor([info] { return !info->property("popoverShown").toBool(); }, 2000));
        }
        EXPECT_TRUE(openedAbove) << "the last rows open theirs above";
    }
}

// The address field's text and message live as long as the window.
TEST_F(SettingsWindowTest, TargetsFieldSurvivesClosing) {
    window().show(SettingsTab::monitoring);
    QQuickItem* apply = item(window().window(), "applyButton");
    EXPECT_FALSE(apply->isEnabled());
    window().targets().setText("300.1.1.1");
    EXPECT_TRUE(apply->isEnabled());
    window().targets().commit();
    window().window()->close();
    window().show();
    EXPECT_EQ(window().targets().text(), "300.1.1.1");
    EXPECT_TRUE(window().targets().messageIsError());
}

} // namespace
} // namespace skelvane
