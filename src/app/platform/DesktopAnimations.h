#pragma once

#include <QDBusConnection>
#include <QObject>

namespace skelvane {

class PortalSetting;

// Whether the user switched the desktop's animations off, as far as the desktop portal tells:
// GNOME's enable-animations (org.gnome.desktop.interface) or KDE's AnimationDurationFactor of 0
// (org.kde.kdeglobals.KDE). Other desktops, or no portal: animations are on.
class DesktopAnimations final : public QObject {
    Q_OBJECT

public:
    explicit DesktopAnimations(QDBusConnection sessionBus, QObject* parent = nullptr);

    bool off() const;

private:
    PortalSetting* m_gnome;
    PortalSetting* m_kde;
};

} // namespace skelvane
