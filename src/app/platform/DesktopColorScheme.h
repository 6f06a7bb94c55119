#pragma once

#include "platform/ColorScheme.h"

#include <QDBusConnection>
#include <QObject>

namespace skelvane {

class PortalSetting;

// The desktop's colour scheme, from the desktop portal's Settings on the session bus (namespace
// org.freedesktop.appearance, key color-scheme), followed through its SettingChanged signal.
// Read asynchronously, so a slow or hung portal never holds up the main thread: the scheme is
// noPreference until the portal answers, and stays so without a portal.
class DesktopColorScheme final : public QObject {
    Q_OBJECT

public:
    explicit DesktopColorScheme(QDBusConnection sessionBus = QDBusConnection::sessionBus(),
                                QObject* parent = nullptr);

    ColorScheme scheme() const { return m_scheme; }

Q_SIGNALS:
    // scheme() changed.
    void schemeChanged();

private:
    void follow();

    PortalSetting* m_setting;
    ColorScheme m_scheme = ColorScheme::noPreference;
};

} // namespace skelvane
