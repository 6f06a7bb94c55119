/*
 * Turns the portal's number into a ColorScheme at each change of the setting, and signals only
 * when the result differs from the one held.
 */
#include "platform/DesktopColorScheme.h"

#include "platform/PortalSetting.h"

namespace skelvane {

DesktopColorScheme::DesktopColorScheme(QDBusConnection sessionBus, QObject* parent)
    : QObject(parent), m_setting(new PortalSetting(std::move(sessionBus),
                                                   QStringLiteral("org.freedesktop.appearance"),
                                                   QStringLiteral("color-scheme"), this)) {
    connect(m_setting, &PortalSetting::changed, this, &DesktopColorScheme::follow);
}

void DesktopColorScheme::follow() {
    const QVariant value = m_setting->value();
    const bool number = value.typeId() == QMetaType::UInt || value.typeId() == QMetaType::Int;
    const uint chosen = number ? value.toUInt() : 0;
    // Any other number, such as 3, means no preference, as does a value of another type, which
    // became 0 above.
    const ColorScheme scheme = chosen == 1   ? ColorScheme::dark
                               : chosen == 2 ? ColorScheme::light
                                             : ColorScheme::noPreference;
    if (scheme != m_scheme) {
        m_scheme = scheme;
        Q_EMIT schemeChanged();
    }
}

} // namespace skelvane
