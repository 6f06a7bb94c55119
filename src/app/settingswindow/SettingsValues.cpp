/*
 * Translates between the settings store and what the window's controls bind: titles, row indexes,
 * switches and texts. A getter reads through AppSettings and, for a picker, finds the row holding
 * that value; a setter ends in store(), which also clears the message line. The store's change
 * signal is forwarded as this class's own, which notifies for all stored values at once, so one
 * write makes every such binding read again. A picker's titles, getter and setter must use the
 * same rows in the same order, since an index means nothing outside its own list.
 */
#include "settingswindow/SettingsValues.h"

#include "debug/Log.h"
#include "settings/AppSettings.h"
#include "settings/MinimumDownload.h"
#include "settings/SettingsChoices.h"
#include "settings/SettingsKey.h"
#include "settings/SettingsTexts.h"
#include "settingswindow/SettingsWindowTexts.h"

#include <cmath>

namespace skelvane {

namespace {

// Needs only a `title` in each row, so it serves integer rows and the UK nation's text rows alike.
// Order is kept: position in the result is the picker's index.
template <typename Rows> QStringList titlesOf(const Rows& rows) {
    QStringList titles;
    for (const auto& row : rows) {
        titles.append(QString::fromStdString(row.title));
    }
    return titles;
}

// The rows "System", "Light", "Dark" store the appearance's case names.
constexpr auto& appearances = EnumNames<AppAppearance>::names;

// A fraction read from the settings, as the whole percent a picker row stores.
std::int64_t percent(double fraction) {
    // Rounded, not truncated: 0.29 * 100 comes out just under 29 in binary floating point, and a
    // plain cast would give 28 and match the wrong row or none.
    return std::llround(fraction * 100);
}

// With 3 rows, 0 to 2 pass; 3 and -1 (the "no row" answer of the index getters) do not. The sign
// is tested before the cast, which would turn -1 into a huge number.
bool inRange(int index, std::size_t size) {
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

} // namespace

SettingsValues::SettingsValues(AppSettings& settings, bool offersNetworkLookup, QObject* parent)
    : QObject(parent), m_settings(settings), m_offersNetworkLookup(offersNetworkLookup) {
    connect(&m_settings.defaults(), &SettingsStore::changed, this, &SettingsValues::changed);
}

// T is deduced from the setting alone; type_identity_t keeps the value out of deduction, so an
// argument of another type converts to the setting's type instead of failing to compile.
template <typename T>
void SettingsValues::store(const Setting<T>& setting, std::type_identity_t<T> value) {
    m_settings.set(setting, value, this, [this](const std::string& why) {
        showWritten(QString::fromStdString(why));
        // The control shows the value in use again, not the one that was not stored.
        Q_EMIT changed();
    });
    // Clears an older refusal at once. The write's own outcome comes later, and if it is refused
    // the callback above puts the new reason on the line.
    showWritten({});
}

void SettingsValues::clearSaveMessage() {
    setSaveMessage({});
}

void SettingsValues::showWritten(const QString& failure) {
    if (failure.isEmpty()) {
        setSaveMessage({});
        return;
    }
    Log::debug([&] { return "settings not saved: " + failure.toStdString(); });
    // The log gets the bare reason, the window the sentence built around it.
    setSaveMessage(QString::fromStdString(SettingsTexts::changeNotSaved(failure.toStdString())));
}

void SettingsValues::setSaveMessage(const QString& message) {
    // Setting the same text again emits nothing, so clearing an empty line on each store costs no
    // binding update.
    if (message != m_saveMessage) {
        m_saveMessage = message;
        Q_EMIT saveMessageChanged();
    }
}

bool SettingsValues::keepAwakeOnPower() const {
    return m_settings.keepAwakeOnPower();
}

void SettingsValues::setKeepAwakeOnPower(bool on) {
    store(SettingsKey::keepAwakeOnPower, on);
}

QStringList SettingsValues::appearanceTitles() {
    // The order must be that of AppAppearance's cases, because the index is used as the enum's
    // number below.
    return {SettingsWindowTexts::appearanceSystem, SettingsWindowTexts::appearanceLight,
            SettingsWindowTexts::appearanceDark};
}

int SettingsValues::appearanceIndex() const {
    // No search is needed here, unlike the other pickers: the case's number is the row. This holds
    // while the cases count up from 0 without gaps.
    return static_cast<int>(m_settings.appearance());
}

void SettingsValues::setAppearanceIndex(int index) {
    // Choosing the appearance that applies already changes nothing, so it stores nothing.
    if (inRange(index, appearances.size()) && index != appearanceIndex()) {
        // Stores the case name, not the title on screen: index 1 stores the second entry of
        // `appearances`.
        store(SettingsKey::appearanceTheme, appearances[static_cast<std::size_t>(index)]);
    }
}

void SettingsValues::pick(const Setting<std::int64_t>& setting,
                          const std::vector<SettingsChoice>& rows, int index) {
    if (inRange(index, rows.size())) {
        // Index 2 stores the third row's value. Choosing the current row again stores it again;
        // only the appearance setter skips that.
        store(setting, rows[static_cast<std::size_t>(index)].value);
    }
}

QStringList SettingsValues::intervalTitles() {
    return titlesOf(SettingsChoices::interval());
}

int SettingsValues::intervalIndex() const {
    return SettingsChoices::indexOf(SettingsChoices::interval(),
                                    static_cast<std::int64_t>(m_settings.monitorInterval()));
}

void SettingsValues::setIntervalIndex(int index) {
    pick(SettingsKey::monitorInterval, SettingsChoices::interval(), index);
}

QStringList SettingsValues::latencyTitles() {
    return titlesOf(SettingsChoices::latency());
}

int SettingsValues::latencyIndex() const {
    // The threshold is rounded to whole milliseconds to compare with the integer rows, so 149.6
    // looks for a row of 150.
    return SettingsChoices::indexOf(SettingsChoices::latency(),
                                    std::llround(m_settings.thresholds().latencyMs));
}

void SettingsValues::setLatencyIndex(int index) {
    pick(SettingsKey::latencyThresholdMs, SettingsChoices::latency(), index);
}

QStringList SettingsValues::lossTitles() {
    return titlesOf(SettingsChoices::loss());
}

int SettingsValues::lossIndex() const {
    // The accessor gives a fraction while the rows hold percents: 0.1 looks for the row of 10.
    return SettingsChoices::indexOf(SettingsChoices::loss(),
                                    percent(m_settings.thresholds().internetLoss));
}

void SettingsValues::setLossIndex(int index) {
    pick(SettingsKey::lossThresholdPercent, SettingsChoices::loss(), index);
}

QStringList SettingsValues::sustainedLossTitles() {
    return titlesOf(SettingsChoices::sustainedLoss());
}

int SettingsValues::sustainedLossIndex() const {
    const auto sustained = m_settings.thresholds().sustainedLoss;
    // No sustained threshold is looked up as 0, so the row that turns it off has to store 0 to be
    // shown as chosen.
    return SettingsChoices::indexOf(SettingsChoices::sustainedLoss(),
                                    sustained ? percent(*sustained) : 0);
}

void SettingsValues::setSustainedLossIndex(int index) {
    pick(SettingsKey::sustainedLossPercent, SettingsChoices::sustainedLoss(), index);
}

bool SettingsValues::publicNetworkLookup() const {
    return m_settings.publicNetworkLookup();
}

void SettingsValues::setPublicNetworkLookup(bool on) {
    store(SettingsKey::publicNetworkLookup, on);
}

QStringList SettingsValues::speedTestTitles() {
    return titlesOf(SettingsChoices::speedTestEvery());
}

int SettingsValues::speedTestIndex() const {
    return SettingsChoices::indexOf(SettingsChoices::speedTestEvery(),
                                    m_settings.speedTestEveryHours());
}

void SettingsValues::setSpeedTestIndex(int index) {
    pick(SettingsKey::speedTestEveryHours, SettingsChoices::speedTestEvery(), index);
}

QString SettingsValues::minimumText() const {
    return QString::fromStdString(MinimumDownload::text(m_settings.minimumDownloadMbps()));
}

void SettingsValues::setMinimumText(const QString& text) {
    // The text is parsed before it is stored, and minimumText() formats the stored number anew, so
    // the field may read back differently from what was typed.
    store(SettingsKey::minimumDownloadMbps, MinimumDownload::parse(text.toStdString()));
}

QString SettingsValues::planName() const {
    return QString::fromStdString(m_settings.planName());
}

void SettingsValues::setPlanName(const QString& name) {
    store(SettingsKey::planName, name.toStdString());
}

QStringList SettingsValues::ukNationTitles() {
    return titlesOf(SettingsChoices::ukNation());
}

int SettingsValues::ukNationIndex() const {
    const auto rows = SettingsChoices::ukNation();
    const auto nation = m_settings.ukNation();
    // An unset nation is compared as "none", the text its row must store to be found. The values
    // here are strings, so the rows are searched by this loop rather than by indexOf.
    const std::string stored = nation ? std::string(toText(*nation)) : "none";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].value == stored) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void SettingsValues::setUkNationIndex(int index) {
    const auto rows = SettingsChoices::ukNation();
    // The same range check as in pick(), repeated because pick() takes integer settings only.
    if (inRange(index, rows.size())) {
        store(SettingsKey::ukNation, rows[static_cast<std::size_t>(index)].value);
    }
}

bool SettingsValues::notificationsEnabled() const {
    return m_settings.notificationsEnabled();
}

void SettingsValues::setNotificationsEnabled(bool on) {
    store(SettingsKey::notificationsEnabled, on);
}

QStringList SettingsValues::notifyTitles() {
    return titlesOf(SettingsChoices::notifyMinutes());
}

int SettingsValues::notifyIndex() const {
    return SettingsChoices::indexOf(SettingsChoices::notifyMinutes(),
                                    m_settings.notifyMinimumMinutes());
}

void SettingsValues::setNotifyIndex(int index) {
    pick(SettingsKey::notifyMinimumMinutes, SettingsChoices::notifyMinutes(), index);
}

bool SettingsValues::quietHoursEnabled() const {
    return m_settings.quietHoursEnabled();
}

void SettingsValues::setQuietHoursEnabled(bool on) {
    store(SettingsKey::quietHoursEnabled, on);
}

QStringList SettingsValues::hourTitles() {
    return titlesOf(SettingsChoices::hours());
}

int SettingsValues::quietStartIndex() const {
    // Looked up by the value startMinute holds, not by an hour number. Start and end share one
    // list, so an index means the same time in both pickers.
    return SettingsChoices::indexOf(SettingsChoices::hours(), m_settings.quietHours().startMinute);
}

void SettingsValues::setQuietStartIndex(int index) {
    pick(SettingsKey::quietHoursStart, SettingsChoices::hours(), index);
}

int SettingsValues::quietEndIndex() const {
    return SettingsChoices::indexOf(SettingsChoices::hours(), m_settings.quietHours().endMinute);
}

void SettingsValues::setQuietEndIndex(int index) {
    // Start and end have separate keys: changing one leaves the other as stored.
    pick(SettingsKey::quietHoursEnd, SettingsChoices::hours(), index);
}

} // namespace skelvane
