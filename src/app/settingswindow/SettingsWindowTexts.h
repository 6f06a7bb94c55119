/*
 * Keeps the windows' wording as static constants and hands it to QML as constant properties. A
 * text for QML takes a pair of declarations: the property's MEMBER names the static member after
 * it, so the two names must agree. C++ reads the members directly, without an object, as
 * SettingsValues::appearanceTitles does; the last group has no properties, so QML cannot read it
 * by name. Nothing is computed here and there are no change signals, so a number inside a text
 * stays as written whatever the settings or the code it describes say.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace skelvane {

// The fixed texts of the settings and welcome windows, in one place; those that depend on a
// value are made by the core's SettingsTexts, the tabs' titles by SettingsTabs. QML reads them as
// the singleton `SettingsWindowTexts` (`SettingsWindowTexts.runNow`), so a misspelt name is an
// error rather than an empty text. A row's `...Info` is the explanation behind its info button.
class SettingsWindowTexts final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Shared by both windows.
    Q_PROPERTY(QString openAtLogin MEMBER openAtLogin CONSTANT)
    static inline const QString openAtLogin = QStringLiteral("Open at login");
    // Names no particular setting, so the same words fit beside any row.
    Q_PROPERTY(QString moreAboutSetting MEMBER moreAboutSetting CONSTANT)
    static inline const QString moreAboutSetting = QStringLiteral("More about this setting");

    // The General tab.
    Q_PROPERTY(QString openSkelvane MEMBER openSkelvane CONSTANT)
    static inline const QString openSkelvane = QStringLiteral("Open Skelvane");
    // Long texts are split into adjacent literals, which the compiler joins with nothing between
    // them. The space before each closing quote is therefore needed: without it this one would
    // read "a newshortcut".
    Q_PROPERTY(QString openSkelvaneInfo MEMBER openSkelvaneInfo CONSTANT)
    static inline const QString openSkelvaneInfo = QStringLiteral(
        "Press this shortcut in any app to open or close the panel. Click the field and type a new "
        "shortcut to change it.");
    // Shown in the hot-key field while it records.
    Q_PROPERTY(QString typeShortcut MEMBER typeShortcut CONSTANT)
    static inline const QString typeShortcut = QStringLiteral("Type a shortcut");
    Q_PROPERTY(QString keepAwake MEMBER keepAwake CONSTANT)
    static inline const QString keepAwake =
        QStringLiteral("Keep this computer awake while on power");
    // Limits the promise to idle sleep on mains power. If the conditions for staying awake change,
    // this text has to change with them.
    Q_PROPERTY(QString keepAwakeInfo MEMBER keepAwakeInfo CONSTANT)
    static inline const QString keepAwakeInfo = QStringLiteral(
        "Skelvane cannot check your connection while the computer sleeps. Turn this on to stop "
        "idle sleep while the computer is plugged in, so a desk computer logs around the clock. On "
        "battery it has no effect, and the display can still sleep.");
    // The label is shared with the welcome window, but this explanation is listed for the General
    // tab only.
    Q_PROPERTY(QString openAtLoginInfo MEMBER openAtLoginInfo CONSTANT)
    static inline const QString openAtLoginInfo = QStringLiteral(
        "Skelvane can only log your connection while it is running, so leave this on.");
    // Labels the picker whose rows are appearanceSystem, appearanceLight and appearanceDark at the
    // end of the class.
    Q_PROPERTY(QString appearance MEMBER appearance CONSTANT)
    static inline const QString appearance = QStringLiteral("Appearance");
    Q_PROPERTY(QString updates MEMBER updates CONSTANT)
    static inline const QString updates = QStringLiteral("Updates");
    // States when checks happen, at opening and once a day, and that the user is asked first. A
    // change to the update schedule needs a change here too.
    Q_PROPERTY(QString updatesInfo MEMBER updatesInfo CONSTANT)
    static inline const QString updatesInfo = QStringLiteral(
        "Skelvane checks for a new version when it opens and once a day, and asks before "
        "installing anything. Every update is signed, so only genuine releases can install.");
    Q_PROPERTY(QString automaticChecks MEMBER automaticChecks CONSTANT)
    static inline const QString automaticChecks = QStringLiteral("Check for updates automatically");
    // Quotes the name of another command, "Check for Updates"; if that command is renamed, this
    // sentence must follow.
    Q_PROPERTY(QString automaticChecksInfo MEMBER automaticChecksInfo CONSTANT)
    static inline const QString automaticChecksInfo =
        QStringLiteral("Turn this off to check only when you choose Check for Updates.");

    // The Monitoring tab.
    Q_PROPERTY(QString checkConnection MEMBER checkConnection CONSTANT)
    static inline const QString checkConnection = QStringLiteral("Check the connection");
    // The 2 seconds and the two failed checks are written out, not read from the monitor, so they
    // must be kept equal to its rules by hand.
    Q_PROPERTY(QString checkConnectionInfo MEMBER checkConnectionInfo CONSTANT)
    static inline const QString checkConnectionInfo = QStringLiteral(
        "While an outage is open, Skelvane checks every 2 seconds whatever this says, so the end "
        "is timed closely. An outage opens after two failed checks in a row.");
    Q_PROPERTY(QString slowConnection MEMBER slowConnection CONSTANT)
    static inline const QString slowConnection = QStringLiteral("Slow connection");
    Q_PROPERTY(QString roundTrip MEMBER roundTrip CONSTANT)
    static inline const QString roundTrip = QStringLiteral("Round trip");
    // "Over this" excludes the limit itself: at a limit of 100 ms, a middle round trip of exactly
    // 100 is not slow. Six checks make a minute only at 10 seconds a check; at 30 seconds the same
    // six would take three minutes.
    Q_PROPERTY(QString roundTripInfo MEMBER roundTripInfo CONSTANT)
    static inline const QString roundTripInfo = QStringLiteral(
        "A check counts as slow when the middle internet round trip is over this. Six slow checks "
        "in a row (a minute) make a slowdown.");
    Q_PROPERTY(QString packetLoss MEMBER packetLoss CONSTANT)
    static inline const QString packetLoss = QStringLiteral("Packet loss");
    // "At least" includes the limit, unlike the round trip's "over": at 10 percent, a check that
    // loses exactly 10 percent is slow. Keep the two wordings apart when editing.
    Q_PROPERTY(QString packetLossInfo MEMBER packetLossInfo CONSTANT)
    static inline const QString packetLossInfo = QStringLiteral(
        "A check counts as slow when at least this share of the internet echoes get no answer.");
    Q_PROPERTY(QString steadyLoss MEMBER steadyLoss CONSTANT)
    static inline const QString steadyLoss = QStringLiteral("Steady loss");
    // The figures fit together: 5 minutes at 10 seconds a check is 30 checks, and 90 echoes over
    // 30 checks is 3 each, one for each of the three default addresses. One lost echo in 90 is
    // about 1.1 percent, whereas one lost in a single check of 3 is already 33, which is why the
    // longer window can show a loss of a few percent.
    Q_PROPERTY(QString steadyLossInfo MEMBER steadyLossInfo CONSTANT)
    static inline const QString steadyLossInfo = QStringLiteral(
        "A check also counts as slow when at least this share of the last 90 internet echoes got "
        "no answer (5 minutes at the usual pace). This catches a line that keeps dropping a few "
        "percent, which hurts calls but rarely fails a single check.");
    Q_PROPERTY(QString internetAddresses MEMBER internetAddresses CONSTANT)
    static inline const QString internetAddresses = QStringLiteral("Internet addresses");
    Q_PROPERTY(QString pingThese MEMBER pingThese CONSTANT)
    static inline const QString pingThese = QStringLiteral("Ping these");
    // Names the default addresses' operators in words. If the defaults change, this list must
    // change as well, and so must the echo count in steadyLossInfo if their number does.
    Q_PROPERTY(QString pingTheseInfo MEMBER pingTheseInfo CONSTANT)
    static inline const QString pingTheseInfo = QStringLiteral(
        "Public IPv4 addresses on different networks, so one company's trouble is not read as "
        "your line being down. The defaults are Cloudflare, Google and Quad9. If none answers, "
        "Skelvane also tries an HTTPS request before calling the internet down.");
    Q_PROPERTY(QString useDefaults MEMBER useDefaults CONSTANT)
    static inline const QString useDefaults = QStringLiteral("Use defaults");
    Q_PROPERTY(QString apply MEMBER apply CONSTANT)
    static inline const QString apply = QStringLiteral("Apply");
    Q_PROPERTY(QString reportDetails MEMBER reportDetails CONSTANT)
    static inline const QString reportDetails = QStringLiteral("Report details");
    Q_PROPERTY(QString lookUpNetwork MEMBER lookUpNetwork CONSTANT)
    static inline const QString lookUpNetwork =
        QStringLiteral("Look up public IP address and provider");
    // Shown with the lookup's switch, so it applies only where SettingsValues::offersNetworkLookup
    // is true; otherwise noNetworkLookup takes the switch's place. It tells users what is sent and
    // when, so any change to the lookup must be reflected here.
    Q_PROPERTY(QString lookUpNetworkInfo MEMBER lookUpNetworkInfo CONSTANT)
    static inline const QString lookUpNetworkInfo = QStringLiteral(
        "On a network change and then hourly, Skelvane asks its own server which address your "
        "connection uses and which network owns it, for the report's Connection table. The server "
        "stores and logs nothing. Behind a VPN it names the VPN's network, not your provider.");
    // In place of the lookup's switch in a build that names no lookup service.
    Q_PROPERTY(QString noNetworkLookup MEMBER noNetworkLookup CONSTANT)
    static inline const QString noNetworkLookup = QStringLiteral(
        "This build names no lookup service, so reports leave the public IP address and provider "
        "empty.");

    // The Speed Test tab.
    Q_PROPERTY(QString runSpeedTest MEMBER runSpeedTest CONSTANT)
    static inline const QString runSpeedTest = QStringLiteral("Run a speed test");
    // Lists the cases in which a test is skipped and the pause in checks. These are promises about
    // the test runner, and a new reason to skip belongs in this list.
    Q_PROPERTY(QString runSpeedTestInfo MEMBER runSpeedTestInfo CONSTANT)
    static inline const QString runSpeedTestInfo = QStringLiteral(
        "Tests use speedtest-cli and its servers, take about 20 seconds and use some data. They "
        "are skipped on a phone hotspot, in Low Data Mode and during an outage. Checks pause while "
        "a test runs, so a test never makes the log look worse.");
    Q_PROPERTY(QString runNow MEMBER runNow CONSTANT)
    static inline const QString runNow = QStringLiteral("Run now");
    Q_PROPERTY(QString yourPlan MEMBER yourPlan CONSTANT)
    static inline const QString yourPlan = QStringLiteral("Your plan");
    Q_PROPERTY(QString minimumDownload MEMBER minimumDownload CONSTANT)
    static inline const QString minimumDownload = QStringLiteral("Minimum guaranteed download");
    // The value it explains is SettingsValues::minimumText, which is stored on every edit rather
    // than on a button press.
    Q_PROPERTY(QString minimumDownloadInfo MEMBER minimumDownloadInfo CONSTANT)
    static inline const QString minimumDownloadInfo = QStringLiteral(
        "The minimum guaranteed speed in your contract or welcome letter. Tests and the report are "
        "compared with it.");
    Q_PROPERTY(QString notSet MEMBER notSet CONSTANT)
    static inline const QString notSet = QStringLiteral("Not set");
    // Only a label: changing it converts no stored number, and the setting's key,
    // minimumDownloadMbps, names the same unit.
    Q_PROPERTY(QString mbps MEMBER mbps CONSTANT)
    static inline const QString mbps = QStringLiteral("Mbps");
    // The label, not the value: SettingsValues has a planName too, and that one is the user's
    // stored text.
    Q_PROPERTY(QString planName MEMBER planName CONSTANT)
    static inline const QString planName = QStringLiteral("Plan name");
    // The inner quotes are escaped so that they appear on screen around the example.
    Q_PROPERTY(QString planNameInfo MEMBER planNameInfo CONSTANT)
    static inline const QString planNameInfo =
        QStringLiteral("Shown at the top of the report, for example \"Fibre 150\".");
    Q_PROPERTY(QString optional MEMBER optional CONSTANT)
    static inline const QString optional = QStringLiteral("Optional");
    // Labels the picker fed by SettingsValues::ukNationTitles, where having no nation is stored as
    // "none".
    Q_PROPERTY(QString ukNation MEMBER ukNation CONSTANT)
    static inline const QString ukNation = QStringLiteral("UK nation");
    Q_PROPERTY(QString ukNationInfo MEMBER ukNationInfo CONSTANT)
    static inline const QString ukNationInfo = QStringLiteral(
        "For UK users the report adds Ofcom's guidance, with its source dates, and counts working "
        "days from when you reported a fault, using that nation's bank holidays.");

    // The Notifications tab.
    Q_PROPERTY(QString outageNotifications MEMBER outageNotifications CONSTANT)
    static inline const QString outageNotifications =
        QStringLiteral("Tell me when the internet goes down and comes back");
    // Names two things that are never announced, slowdowns and the loss of this computer's own
    // network, so that silence in those cases is not taken for a failure.
    Q_PROPERTY(QString outageNotificationsInfo MEMBER outageNotificationsInfo CONSTANT)
    static inline const QString outageNotificationsInfo = QStringLiteral(
        "Slowdowns are logged but never announced. Nothing is announced when this computer has no "
        "network at all, since that is on this side.");
    Q_PROPERTY(QString announce MEMBER announce CONSTANT)
    static inline const QString announce = QStringLiteral("Announce");
    // Separates logging from notifying: the choice filters announcements and leaves the log
    // complete.
    Q_PROPERTY(QString announceInfo MEMBER announceInfo CONSTANT)
    static inline const QString announceInfo = QStringLiteral(
        "Every outage is logged either way. This only decides which ones notify you.");
    // Wording for the state that Permissions::notifications() calls "notAsked";
    // notificationsDenied goes with "denied" and noNotificationService with "unavailable".
    Q_PROPERTY(QString notificationsNotAsked MEMBER notificationsNotAsked CONSTANT)
    static inline const QString notificationsNotAsked =
        QStringLiteral("Notifications are not allowed yet");
    // The ellipsis is one non-ASCII character, so this file must stay encoded as the compiler
    // expects, normally UTF-8. The welcome window's `allow` is a separate text without it.
    Q_PROPERTY(QString allowNotifications MEMBER allowNotifications CONSTANT)
    static inline const QString allowNotifications = QStringLiteral("Allow…");
    // In place of "Allow" while no notification service runs; also in the welcome window.
    Q_PROPERTY(QString noNotificationService MEMBER noNotificationService CONSTANT)
    static inline const QString noNotificationService = QStringLiteral(
        "No notification service is running on this desktop, so Skelvane cannot show "
        "notifications. Outages are still logged.");
    Q_PROPERTY(QString notificationsDenied MEMBER notificationsDenied CONSTANT)
    static inline const QString notificationsDenied =
        QStringLiteral("Notifications are off for Skelvane in system settings");
    Q_PROPERTY(QString openSystemSettings MEMBER openSystemSettings CONSTANT)
    static inline const QString openSystemSettings = QStringLiteral("Open system settings");
    Q_PROPERTY(QString quietHours MEMBER quietHours CONSTANT)
    static inline const QString quietHours = QStringLiteral("Quiet hours");
    // Makes the same distinction as announceInfo: quiet hours hold back notifications, not log
    // entries.
    Q_PROPERTY(QString quietHoursInfo MEMBER quietHoursInfo CONSTANT)
    static inline const QString quietHoursInfo =
        QStringLiteral("No notifications between these times. Outages are still logged.");
    // Goes with SettingsValues::quietStartIndex, and quietUntil with quietEndIndex; both pickers
    // list the same hours.
    Q_PROPERTY(QString quietFrom MEMBER quietFrom CONSTANT)
    static inline const QString quietFrom = QStringLiteral("From");
    Q_PROPERTY(QString quietUntil MEMBER quietUntil CONSTANT)
    static inline const QString quietUntil = QStringLiteral("Until");

    // The welcome window.
    Q_PROPERTY(QString welcome MEMBER welcome CONSTANT)
    static inline const QString welcome = QStringLiteral("Welcome to Skelvane");
    Q_PROPERTY(QString checksAllDay MEMBER checksAllDay CONSTANT)
    static inline const QString checksAllDay = QStringLiteral("Checks your connection all day");
    Q_PROPERTY(QString checksAllDayDetail MEMBER checksAllDayDetail CONSTANT)
    static inline const QString checksAllDayDetail =
        QStringLiteral("Your router and the internet are checked apart, so each outage shows "
                       "whose side it was on.");
    Q_PROPERTY(QString evidence MEMBER evidence CONSTANT)
    static inline const QString evidence = QStringLiteral("Evidence for your provider");
    Q_PROPERTY(QString evidenceDetail MEMBER evidenceDetail CONSTANT)
    static inline const QString evidenceDetail =
        QStringLiteral("Every outage and slowdown is timed and logged, ready for a report.");
    Q_PROPERTY(QString staysHere MEMBER staysHere CONSTANT)
    static inline const QString staysHere = QStringLiteral("Stays on this computer");
    // Speaks of the log alone. It does not cover the public address lookup or speed tests, which
    // do use the network, so widening the sentence would make it untrue.
    Q_PROPERTY(QString staysHereDetail MEMBER staysHereDetail CONSTANT)
    static inline const QString staysHereDetail =
        QStringLiteral("The log is kept here and never uploaded.");
    // A heading, not a state: Permissions has properties called notifications and location as
    // well, and those hold the current permission.
    Q_PROPERTY(QString notifications MEMBER notifications CONSTANT)
    static inline const QString notifications = QStringLiteral("Notifications");
    Q_PROPERTY(QString notificationsDetail MEMBER notificationsDetail CONSTANT)
    static inline const QString notificationsDetail =
        QStringLiteral("When an outage starts and ends");
    Q_PROPERTY(QString location MEMBER location CONSTANT)
    static inline const QString location = QStringLiteral("Location");
    Q_PROPERTY(QString locationDetail MEMBER locationDetail CONSTANT)
    static inline const QString locationDetail =
        QStringLiteral("Only to read the Wi-Fi network's name");
    // A permission's actions and state.
    Q_PROPERTY(QString allow MEMBER allow CONSTANT)
    static inline const QString allow = QStringLiteral("Allow");
    // The finished state, one letter group away from the action `allow`; mixing them up would show
    // a granted permission as still to be given.
    Q_PROPERTY(QString allowed MEMBER allowed CONSTANT)
    static inline const QString allowed = QStringLiteral("Allowed");
    Q_PROPERTY(QString openSettings MEMBER openSettings CONSTANT)
    static inline const QString openSettings = QStringLiteral("Open Settings");
    Q_PROPERTY(QString permissionsOptional MEMBER permissionsOptional CONSTANT)
    static inline const QString permissionsOptional =
        QStringLiteral("Optional. You can change these at any time in system settings.");
    // Not named `continue`, which is a reserved word in both C++ and JavaScript.
    Q_PROPERTY(QString continueTitle MEMBER continueTitle CONSTANT)
    static inline const QString continueTitle = QStringLiteral("Continue");

    // Texts the windows take through their C++ models.
    static inline const QString hotKeyRefused =
        QStringLiteral("This shortcut could not be registered. Try another.");
    static inline const QString update = QStringLiteral("Update…");
    // The three titles are for display only. The setting stores the enum's case name, so rewording
    // a title leaves stored choices valid.
    static inline const QString appearanceSystem = QStringLiteral("System");
    static inline const QString appearanceLight = QStringLiteral("Light");
    static inline const QString appearanceDark = QStringLiteral("Dark");
};

} // namespace skelvane
