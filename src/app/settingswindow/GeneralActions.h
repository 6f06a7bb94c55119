#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <string>

namespace skelvane {

// What the General tab does beyond stored settings: the panel's hot key, the running version and
// the update checks. The hot-key registry and the updater's setting are reached through the
// queries given at construction; an empty one does nothing (and a hot key then cannot be
// registered). A check the user asks for goes out by signal; whether a change was stored goes out
// by settingWritten, for the window's message line (a refusal later, once the write was tried).
class GeneralActions final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")

    // The panel's shortcut in its stored form, "Meta+Shift+W".
    Q_PROPERTY(QString hotKey READ hotKey NOTIFY hotKeyChanged)
    // Why the last recorded shortcut was not taken; empty when it was.
    Q_PROPERTY(QString hotKeyMessage READ hotKeyMessage NOTIFY hotKeyChanged)
    // Why the machine is not kept awake although the switch is on; empty when nothing is wrong.
    Q_PROPERTY(QString keepAwakeMessage READ keepAwakeMessage NOTIFY keepAwakeChanged)
    Q_PROPERTY(QString versionLabel READ versionLabel NOTIFY updatesChanged)
    Q_PROPERTY(QString updateButtonTitle READ updateButtonTitle NOTIFY updatesChanged)
    Q_PROPERTY(
        bool automaticChecks READ automaticChecks WRITE setAutomaticChecks NOTIFY updatesChanged)
    // Whether this build checks for updates at all (it names a feed); without, the tab offers
    // no update controls and says why.
    Q_PROPERTY(bool checksForUpdates READ checksForUpdates NOTIFY updatesChanged)
    Q_PROPERTY(QString noUpdatesText READ noUpdatesText CONSTANT)

public:
    // Told later why a change was not stored.
    using Refused = std::function<void(const std::string& why)>;
    using TryHotKey = std::function<bool(const std::string& combo, Refused refused)>;
    using StoreAutomaticChecks = std::function<void(bool on, Refused refused)>;

    // `hotKey` is the shortcut the registry holds at the start; `runningVersion` the version text.
    // `tryHotKey` registers a shortcut given in its stored form, false when it cannot be grabbed;
    // `automaticChecksSetting` reads the updater's setting for automatic checks each time it is
    // shown, and `storeAutomaticChecks` stores it. Both writers store in the background and tell
    // `refused` why, should the change not be stored.
    GeneralActions(std::string hotKey, std::string runningVersion, TryHotKey tryHotKey,
                   std::function<bool()> automaticChecksSetting,
                   StoreAutomaticChecks storeAutomaticChecks, QObject* parent = nullptr);

    QString hotKey() const { return QString::fromStdString(m_hotKey); }
    QString hotKeyMessage() const { return m_hotKeyMessage; }
    QString keepAwakeMessage() const { return m_keepAwakeMessage; }
    // Whether keeping awake is wanted but the system refused it.
    void setKeepAwakeRefused(bool refused);
    QString versionLabel() const;
    QString updateButtonTitle() const;
    bool automaticChecks() const;
    // The switch: stores the setting; the switch then shows what is stored.
    void setAutomaticChecks(bool on);
    bool checksForUpdates() const { return m_checksForUpdates; }
    void setChecksForUpdates(bool checks);
    static QString noUpdatesText();

    // The version on offer, shown until the updater is done with it.
    void setAvailableVersion(std::optional<std::string> version);

    // A key press as a shortcut in the stored form: Meta, Ctrl, Alt and Shift, in that order,
    // then the key ("Meta+Shift+W"). Empty for a press of modifiers alone, and for a key with
    // no modifier or Shift alone, which would take a key from typing everywhere.
    Q_INVOKABLE static QString comboFor(int key, int modifiers);
    // The shortcut as the launch found it: `held` false when it could not be grabbed, which the
    // tab then says.
    void showHotKey(std::string shortcut, bool held);
    // Registers the recorded shortcut; the field keeps the old one when it cannot be grabbed or
    // stored.
    Q_INVOKABLE void record(const QString& combo);
    // Asks the updater to check now, at the user's request; it shows its own windows.
    Q_INVOKABLE void checkNow();

Q_SIGNALS:
    void hotKeyChanged();
    // The user asked for an update check now.
    void checkForUpdatesRequested();
    // A change made here was stored (`failure` empty) or refused, and why.
    void settingWritten(const QString& failure);
    void keepAwakeChanged();
    void updatesChanged();

private:
    TryHotKey m_tryHotKey;
    std::function<bool()> m_automaticChecksSetting;
    StoreAutomaticChecks m_storeAutomaticChecks;
    std::string m_hotKey;
    std::string m_runningVersion;
    std::optional<std::string> m_availableVersion;
    bool m_checksForUpdates = false;
    QString m_hotKeyMessage;
    QString m_keepAwakeMessage;
};

} // namespace skelvane
