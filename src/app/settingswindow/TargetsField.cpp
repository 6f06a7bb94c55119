/*
 * Holds the typed text apart from the stored targets until commit() parses it, stores the valid
 * ones and writes their joined form back into the field. Whether there are changes is worked out
 * by comparing the two, never kept as a flag.
 */
#include "settingswindow/TargetsField.h"

#include "debug/Log.h"
#include "settings/AppSettings.h"
#include "settings/SettingsKey.h"
#include "settings/SettingsTexts.h"
#include "settings/TargetList.h"

namespace skelvane {

TargetsField::TargetsField(AppSettings& settings, QObject* parent)
    : QObject(parent), m_settings(settings),
      m_text(QString::fromStdString(TargetList::join(settings.internetTargets()))) {
    // The stored targets can change while the text does not, and hasChanges() depends on both.
    connect(&m_settings.defaults(), &SettingsStore::changed, this,
            &TargetsField::hasChangesChanged);
}

void TargetsField::setText(const QString& text) {
    if (text != m_text) {
        m_text = text;
        Q_EMIT textChanged();
        Q_EMIT hasChangesChanged();
    }
}

QString TargetsField::placeholder() {
    return QString::fromStdString(TargetList::join(TargetList::defaultTargets()));
}

bool TargetsField::hasChanges() const {
    return m_text.toStdString() != TargetList::join(m_settings.internetTargets());
}

void TargetsField::commit() {
    const auto [targets, leftOut] = TargetList::read(m_text.toStdString());
    if (targets.empty()) {
        setMessage(SettingsTexts::targetsNeeded, true);
        return;
    }
    const std::string joined = TargetList::join(targets);
    // A failure told after commit() has returned replaces the message set below.
    m_settings.set(SettingsKey::internetTargets, joined, this, [this](const std::string& why) {
        Log::debug([&] { return "settings not saved: " + why; });
        // The text stays, to be applied again once the settings can be written.
        setMessage(SettingsTexts::changeNotSaved(why), true);
    });
    // Without this, odd spacing or left-out entries would still count as changes once stored.
    setText(QString::fromStdString(joined));
    // Addresses were kept, but what was left out is a problem the user should see.
    if (!leftOut.empty()) {
        setMessage(SettingsTexts::targetsUsedLeavingOut(leftOut.size()), true);
    } else {
        setMessage(SettingsTexts::targetsUsed, false);
    }
}

void TargetsField::useDefaults() {
    // Must come first, as commit() reads the field's text.
    setText(placeholder());
    commit();
}

void TargetsField::setMessage(std::string_view message, bool isError) {
    m_message = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
    m_messageIsError = isError;
    // Sent once both values are set, so QML never pairs a new message with the old error flag.
    Q_EMIT messageChanged();
}

} // namespace skelvane
