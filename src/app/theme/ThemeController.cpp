/*
 * Reduces the stored appearance and the desktop's scheme to one dark flag, which setPalette()
 * gives to the shared palette and then to Qt's widgets. After apply(), a change of either source
 * leads back there.
 */
#include "theme/ThemeController.h"

#include "platform/DesktopColorScheme.h"
#include "settings/AppSettings.h"
#include "theme/Palette.h"

#include <QGuiApplication>

namespace skelvane {

ThemeController::ThemeController(AppSettings& settings, DesktopColorScheme& scheme, QObject* parent)
    : QObject(parent), m_settings(settings), m_scheme(scheme), m_appearance(settings.appearance()) {
}

void ThemeController::apply() {
    // Connecting once keeps a second apply() from doubling the work of each later change; the
    // palette itself is set again on each call.
    if (!m_applied) {
        m_applied = true;
        connect(&m_scheme, &DesktopColorScheme::schemeChanged, this, &ThemeController::setPalette);
        connect(&m_settings.defaults(), &SettingsStore::changed, this,
                &ThemeController::followStored);
    }
    setPalette();
}

bool ThemeController::dark() const {
    return m_appearance == AppAppearance::dark ||
           (m_appearance == AppAppearance::system && m_scheme.scheme() == ColorScheme::dark);
}

void ThemeController::followStored() {
    const AppAppearance stored = m_settings.appearance();
    // Store changes that leave the appearance as it was stop here. The palette is set before the
    // signal, so slots already see the new colours.
    if (stored != m_appearance) {
        m_appearance = stored;
        setPalette();
        Q_EMIT appearanceChanged();
    }
}

void ThemeController::setPalette() {
    Palette& palette = Palette::shared();
    palette.setDark(dark());
    // Qt's widgets (the tray menu, alerts, the export dialog) take the same colours.
    QGuiApplication::setPalette(palette.widgetPalette());
}

} // namespace skelvane
