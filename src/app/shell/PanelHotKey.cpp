/*
 * Ties one grabbed key combination to one stored setting. The constructor grabs whatever the
 * setting parses to, and record grabs first and stores second, so a combination that cannot be
 * grabbed never reaches the settings. The store reports a failure later through a callback, which
 * puts the earlier grab back.
 */
#include "shell/PanelHotKey.h"

#include "platform/HotKeyRegistry.h"
#include "settings/AppSettings.h"
#include "settings/KeyCombo.h"
#include "settings/SettingsKey.h"

namespace skelvane {

PanelHotKey::PanelHotKey(AppSettings& settings, QObject* parent)
    : QObject(parent), m_settings(settings), m_registry(std::make_unique<HotKeyRegistry>()) {
    connect(m_registry.get(), &HotKeyRegistry::pressed, this, &PanelHotKey::pressed);
    // The registry says in the debug log why a grab failed.
    if (const auto combo = KeyCombo::parse(m_settings.togglePanelShortcut())) {
        m_registry->registerHotKey(*combo);
    }
}

PanelHotKey::~PanelHotKey() = default;

bool PanelHotKey::held() const {
    return m_registry->current().has_value();
}

std::string PanelHotKey::shortcut() const {
    const auto& held = m_registry->current();
    return held ? held->text() : m_settings.togglePanelShortcut();
}

bool PanelHotKey::record(const std::string& text,
                         std::function<void(const std::string& why)> refused) {
    const auto combo = KeyCombo::parse(text);
    // A copy taken before registerHotKey replaces the current combination, because the failure
    // callback below needs the earlier value to go back to.
    const std::optional<KeyCombo> before = m_registry->current();
    if (!combo || !m_registry->registerHotKey(*combo)) {
        return false;
    }
    m_settings.set(
        SettingsKey::togglePanelShortcut, combo->text(), this,
        [this, grabbed = *combo, before, refused = std::move(refused)](const std::string& why) {
            // The shortcut in use stays the stored one, which the next launch grabs
            // too.
            if (m_registry->current() == grabbed) {
                // Empty when nothing was grabbed before, as after a failed grab at launch; going
                // back then means holding no key.
                if (before) {
                    m_registry->registerHotKey(*before);
                } else {
                    m_registry->unregisterHotKey();
                }
            }
            if (refused) {
                refused(why);
            }
        });
    return true;
}

} // namespace skelvane
