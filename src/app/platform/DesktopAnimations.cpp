/*
 * Reports animations as off when either of two portal settings, read afresh on each call, says so.
 */
#include "platform/DesktopAnimations.h"

#include "platform/PortalSetting.h"

namespace skelvane {

DesktopAnimations::DesktopAnimations(QDBusConnection sessionBus, QObject* parent)
    : QObject(parent),
      m_gnome(new PortalSetting(sessionBus, QStringLiteral("org.gnome.desktop.interface"),
                                QStringLiteral("enable-animations"), this)),
      m_kde(new PortalSetting(sessionBus, QStringLiteral("org.kde.kdeglobals.KDE"),
                              QStringLiteral("AnimationDurationFactor"), this)) {}

bool DesktopAnimations::off() const {
    const QVariant gnome = m_gnome->value();
    const QVariant kde = m_kde->value();
    // The types are checked because an empty QVariant converts to false and 0.0, which would make
    // a setting without a value count as off.
    return (gnome.typeId() == QMetaType::Bool && !gnome.toBool()) ||
           (kde.typeId() == QMetaType::Double && kde.toDouble() == 0.0);
}

} // namespace skelvane
