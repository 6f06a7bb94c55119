/*
 * Supplies one set of colours to both QML and widgets from a single shared object. setDark flips
 * the flag that every colour getter reads, and its signal makes QML bindings read them again.
 * widgetPalette returns a snapshot, so it has to be fetched anew after a change.
 */
#include "theme/Palette.h"

#include <QQmlEngine>

namespace skelvane {

Palette& Palette::shared() {
    static Palette* palette = new Palette; // lives as long as the process, like the views
    return *palette;
}

Palette* Palette::create(QQmlEngine*, QJSEngine*) {
    Palette* palette = &shared();
    // Without this the QML engine could take ownership and delete the object that shared() keeps
    // handing out.
    QJSEngine::setObjectOwnership(palette, QJSEngine::CppOwnership);
    return palette;
}

QPalette Palette::widgetPalette() const {
    QPalette palette;
    palette.setColor(QPalette::Window, windowBackground());
    palette.setColor(QPalette::WindowText, primary());
    palette.setColor(QPalette::Base, controlBackground());
    palette.setColor(QPalette::AlternateBase, windowBackground());
    palette.setColor(QPalette::Text, primary());
    palette.setColor(QPalette::Button, controlBackground());
    palette.setColor(QPalette::ButtonText, primary());
    palette.setColor(QPalette::ToolTipBase, controlBackground());
    palette.setColor(QPalette::ToolTipText, primary());
    palette.setColor(QPalette::PlaceholderText, secondary());
    palette.setColor(QPalette::Highlight, accent());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, accent());
    // Greyed-out items of a menu or dialog.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        // Has to follow the calls above: setColor without a group sets every group, Disabled
        // included, and would overwrite these.
        palette.setColor(QPalette::Disabled, role, secondary());
    }
    return palette;
}

void Palette::setDark(bool dark) {
    if (m_dark != dark) {
        m_dark = dark;
        Q_EMIT changed();
    }
}

} // namespace skelvane
