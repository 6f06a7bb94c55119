#pragma once

#include "settings/AppAppearance.h"

#include <QObject>

namespace skelvane {

class AppSettings;
class DesktopColorScheme;

// The appearance of every view: the one the user chose (stored as appearanceTheme), and for
// "system" the desktop portal's colour scheme, light without a portal. It switches the shared
// palette, so every open window follows at once. Main thread only.
class ThemeController final : public QObject {
    Q_OBJECT

public:
    // Reads the stored appearance; the palette is not touched until apply().
    ThemeController(AppSettings& settings, DesktopColorScheme& scheme, QObject* parent = nullptr);

    AppAppearance appearance() const { return m_appearance; }
    // Sets the palette from the appearance, and from now on follows the desktop's scheme and the
    // stored appearance (the settings window's picker writes the store).
    void apply();

    // Whether the views are dark now.
    bool dark() const;

Q_SIGNALS:
    // appearance() changed.
    void appearanceChanged();

private:
    void followStored();
    void setPalette();

    AppSettings& m_settings;
    DesktopColorScheme& m_scheme;
    AppAppearance m_appearance;
    bool m_applied = false;
};

} // namespace skelvane
