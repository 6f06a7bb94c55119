/*
 * Holds the state that the tab's properties show and passes changes on to callbacks supplied by
 * the owner. A change takes effect here at once and emits an empty settingWritten; if the write
 * fails later, the refusal callback emits the reason and the properties are announced again. Those
 * callbacks hold a QPointer to this object, since they may run after it is gone. Setters called
 * from outside replace a member and emit the notify signal shared by the properties built from it.
 */
#include "settingswindow/GeneralActions.h"

#include "settings/SettingsTexts.h"
#include "settingswindow/SettingsWindowTexts.h"
#include "updates/UpdateTexts.h"

#include <QKeySequence>
#include <QPointer>

namespace skelvane {

GeneralActions::GeneralActions(std::string hotKey, std::string runningVersion, TryHotKey tryHotKey,
                               std::function<bool()> automaticChecksSetting,
                               StoreAutomaticChecks storeAutomaticChecks, QObject* parent)
    : QObject(parent), m_tryHotKey(std::move(tryHotKey)),
      m_automaticChecksSetting(std::move(automaticChecksSetting)),
      m_storeAutomaticChecks(std::move(storeAutomaticChecks)), m_hotKey(std::move(hotKey)),
      m_runningVersion(std::move(runningVersion)) {}

void GeneralActions::setKeepAwakeRefused(bool refused) {
    const QString message =
        refused ? QString::fromUtf8(SettingsTexts::keepAwakeRefused.data(),
                                    static_cast<qsizetype>(SettingsTexts::keepAwakeRefused.size()))
                : QString();
    // Repeating the same state emits nothing, so bindings are re-evaluated only when the text
    // differs.
    if (message != m_keepAwakeMessage) {
        m_keepAwakeMessage = message;
        Q_EMIT keepAwakeChanged();
    }
}

QString GeneralActions::versionLabel() const {
    return QString::fromStdString(
        SettingsTexts::versionLabel(m_availableVersion, m_runningVersion));
}

QString GeneralActions::updateButtonTitle() const {
    return m_availableVersion ? SettingsWindowTexts::update
                              : QString::fromUtf8(UpdateTexts::checkForUpdates);
}

bool GeneralActions::automaticChecks() const {
    // Without a query the switch reads as off.
    return m_automaticChecksSetting && m_automaticChecksSetting();
}

void GeneralActions::setAutomaticChecks(bool on) {
    if (m_storeAutomaticChecks) {
        m_storeAutomaticChecks(on, [self = QPointer(this)](const std::string& why) {
            if (self) {
                Q_EMIT self->settingWritten(QString::fromStdString(why));
                Q_EMIT self->updatesChanged();
            }
        });
        // Clears an earlier failure from the message line now; a refusal told later puts its
        // reason there.
        Q_EMIT settingWritten({});
    }
    // Announced even when nothing changed, so that the switch shows the stored setting whatever
    // became of the flip.
    Q_EMIT updatesChanged();
}

void GeneralActions::setChecksForUpdates(bool checks) {
    m_checksForUpdates = checks;
    Q_EMIT updatesChanged();
}

QString GeneralActions::noUpdatesText() {
    return QString::fromUtf8(UpdateTexts::noFeed.data(),
                             static_cast<qsizetype>(UpdateTexts::noFeed.size()));
}

// An absent version turns the button back to its check title; the label is rebuilt from the same
// member.
void GeneralActions::setAvailableVersion(std::optional<std::string> version) {
    m_availableVersion = std::move(version);
    Q_EMIT updatesChanged();
}

QString GeneralActions::comboFor(int key, int modifiers) {
    switch (key) {
    case Qt::Key_Meta:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Shift:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_AltGr:
    case Qt::Key_unknown:
        return {};
    default:
        break;
    }
    // The table's order fixes the order in the text, whatever order the keys were pressed in:
    // Shift and Meta held with W give "Meta+", then "Shift+", then "W".
    const struct {
        Qt::KeyboardModifier modifier;
        const char* name;
    } order[] = {{Qt::MetaModifier, "Meta+"},
                 {Qt::ControlModifier, "Ctrl+"},
                 {Qt::AltModifier, "Alt+"},
                 {Qt::ShiftModifier, "Shift+"}};
    QString combo;
    for (const auto& [modifier, name] : order) {
        if (modifiers & modifier) {
            combo += QLatin1String(name);
        }
    }
    // Shift is left out of this mask, so Shift with W has built "Shift+" by now but still returns
    // empty.
    if (!(modifiers & (Qt::MetaModifier | Qt::ControlModifier | Qt::AltModifier))) {
        return {};
    }
    return combo + QKeySequence(key).toString(QKeySequence::PortableText);
}

void GeneralActions::showHotKey(std::string shortcut, bool held) {
    m_hotKey = std::move(shortcut);
    m_hotKeyMessage = held ? QString() : SettingsWindowTexts::hotKeyRefused;
    Q_EMIT hotKeyChanged();
}

void GeneralActions::record(const QString& combo) {
    const std::string wanted = combo.toStdString();
    // Copies the shortcut in use before this attempt, as m_hotKey will already hold the new one
    // when a refusal arrives.
    const auto refused = [self = QPointer(this), wanted,
                          before = m_hotKey](const std::string& why) {
        if (!self) {
            return;
        }
        // Grabbed but not stored: the old shortcut is in use again, as it is the stored one.
        if (self->m_hotKey == wanted) {
            // Skipped when another shortcut has been recorded since: if A became B and then C, a
            // late refusal of B must not replace C with A.
            self->m_hotKey = before;
        }
        self->m_hotKeyMessage.clear();
        Q_EMIT self->settingWritten(QString::fromStdString(why));
        Q_EMIT self->hotKeyChanged();
    };
    if (m_tryHotKey && m_tryHotKey(wanted, refused)) {
        m_hotKey = wanted;
        m_hotKeyMessage.clear();
        Q_EMIT settingWritten({});
    } else {
        // Also reached when no registrar was given. m_hotKey is untouched, so the signal below
        // makes the field show the old shortcut again.
        m_hotKeyMessage = SettingsWindowTexts::hotKeyRefused;
    }
    Q_EMIT hotKeyChanged();
}

void GeneralActions::checkNow() {
    Q_EMIT checkForUpdatesRequested();
}

} // namespace skelvane
