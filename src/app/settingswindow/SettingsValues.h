#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "settings/Setting.h"

#include <cstdint>
#include <type_traits>
#include <vector>

namespace skelvane {

class AppSettings;
struct SettingsChoice;

// The stored settings as the settings window's controls bind them. Every change is in use at
// once and written in the background (AppSettings::set); one the file refuses is said on the
// message line, and the control shows the value in use again. Every read goes to the store anew, so
// the controls show what another process or the command line stored too. Each value is read through
// the same AppSettings accessor as the part of the program that uses it, so a wrongly typed or
// out-of-range stored value shows as what is used. A picker's index is the row that stores that
// value, or -1 when no row does (a value stored by other means).
class SettingsValues final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")

    // General
    Q_PROPERTY(bool keepAwakeOnPower READ keepAwakeOnPower WRITE setKeepAwakeOnPower NOTIFY changed)
    Q_PROPERTY(QStringList appearanceTitles READ appearanceTitles CONSTANT)
    Q_PROPERTY(int appearanceIndex READ appearanceIndex WRITE setAppearanceIndex NOTIFY changed)
    // Monitoring
    Q_PROPERTY(QStringList intervalTitles READ intervalTitles CONSTANT)
    Q_PROPERTY(int intervalIndex READ intervalIndex WRITE setIntervalIndex NOTIFY changed)
    Q_PROPERTY(QStringList latencyTitles READ latencyTitles CONSTANT)
    Q_PROPERTY(int latencyIndex READ latencyIndex WRITE setLatencyIndex NOTIFY changed)
    Q_PROPERTY(QStringList lossTitles READ lossTitles CONSTANT)
    Q_PROPERTY(int lossIndex READ lossIndex WRITE setLossIndex NOTIFY changed)
    Q_PROPERTY(QStringList sustainedLossTitles READ sustainedLossTitles CONSTANT)
    Q_PROPERTY(
        int sustainedLossIndex READ sustainedLossIndex WRITE setSustainedLossIndex NOTIFY changed)
    Q_PROPERTY(bool publicNetworkLookup READ publicNetworkLookup WRITE setPublicNetworkLookup NOTIFY
                   changed)
    // Whether this build names a lookup service; without one the tab offers no switch.
    Q_PROPERTY(bool offersNetworkLookup READ offersNetworkLookup CONSTANT)
    // Speed test
    Q_PROPERTY(QStringList speedTestTitles READ speedTestTitles CONSTANT)
    Q_PROPERTY(int speedTestIndex READ speedTestIndex WRITE setSpeedTestIndex NOTIFY changed)
    Q_PROPERTY(QString minimumText READ minimumText WRITE setMinimumText NOTIFY changed)
    Q_PROPERTY(QString planName READ planName WRITE setPlanName NOTIFY changed)
    Q_PROPERTY(QStringList ukNationTitles READ ukNationTitles CONSTANT)
    Q_PROPERTY(int ukNationIndex READ ukNationIndex WRITE setUkNationIndex NOTIFY changed)
    // Notifications
    Q_PROPERTY(bool notificationsEnabled READ notificationsEnabled WRITE setNotificationsEnabled
                   NOTIFY changed)
    Q_PROPERTY(QStringList notifyTitles READ notifyTitles CONSTANT)
    Q_PROPERTY(int notifyIndex READ notifyIndex WRITE setNotifyIndex NOTIFY changed)
    Q_PROPERTY(
        bool quietHoursEnabled READ quietHoursEnabled WRITE setQuietHoursEnabled NOTIFY changed)
    Q_PROPERTY(QStringList hourTitles READ hourTitles CONSTANT)
    Q_PROPERTY(int quietStartIndex READ quietStartIndex WRITE setQuietStartIndex NOTIFY changed)
    Q_PROPERTY(int quietEndIndex READ quietEndIndex WRITE setQuietEndIndex NOTIFY changed)
    // Why the last change was not stored; empty once a change is stored or another tab chosen.
    Q_PROPERTY(QString saveMessage READ saveMessage NOTIFY saveMessageChanged)

public:
    SettingsValues(AppSettings& settings, bool offersNetworkLookup, QObject* parent = nullptr);

    bool keepAwakeOnPower() const;
    void setKeepAwakeOnPower(bool on);
    static QStringList appearanceTitles();
    int appearanceIndex() const;
    void setAppearanceIndex(int index);

    static QStringList intervalTitles();
    int intervalIndex() const;
    void setIntervalIndex(int index);
    static QStringList latencyTitles();
    int latencyIndex() const;
    void setLatencyIndex(int index);
    static QStringList lossTitles();
    int lossIndex() const;
    void setLossIndex(int index);
    static QStringList sustainedLossTitles();
    int sustainedLossIndex() const;
    void setSustainedLossIndex(int index);
    bool publicNetworkLookup() const;
    void setPublicNetworkLookup(bool on);
    bool offersNetworkLookup() const { return m_offersNetworkLookup; }

    static QStringList speedTestTitles();
    int speedTestIndex() const;
    void setSpeedTestIndex(int index);
    QString minimumText() const;
    // Every edit stores at once (MinimumDownload::parse).
    void setMinimumText(const QString& text);
    QString planName() const;
    void setPlanName(const QString& name);
    static QStringList ukNationTitles();
    int ukNationIndex() const;
    void setUkNationIndex(int index);

    bool notificationsEnabled() const;
    void setNotificationsEnabled(bool on);
    static QStringList notifyTitles();
    int notifyIndex() const;
    void setNotifyIndex(int index);
    bool quietHoursEnabled() const;
    void setQuietHoursEnabled(bool on);
    static QStringList hourTitles();
    int quietStartIndex() const;
    void setQuietStartIndex(int index);
    int quietEndIndex() const;
    void setQuietEndIndex(int index);

    QString saveMessage() const { return m_saveMessage; }

public Q_SLOTS:
    void clearSaveMessage();
    // A change made outside these values (the hot key, the update checks) was stored (`failure`
    // empty) or refused: the message line says so as for the values' own changes.
    void showWritten(const QString& failure);

Q_SIGNALS:
    // Any stored value changed, by this window or another writer.
    void changed();
    void saveMessageChanged();

private:
    template <typename T> void store(const Setting<T>& setting, std::type_identity_t<T> value);
    // Stores the value of the chosen row; an index that names no row stores nothing.
    void pick(const Setting<std::int64_t>& setting, const std::vector<SettingsChoice>& rows,
              int index);

    void setSaveMessage(const QString& message);

    AppSettings& m_settings;
    bool m_offersNetworkLookup;
    QString m_saveMessage;
};

} // namespace skelvane
