#include "theme/Palette.h"

#include <QQmlEngine>

namespace skelvane {

Palette& Palette::shared() {
    static Palette* palette = new Palette; // lives as long as the process, like the views
    return *palette;
}

Palette* Palette::create(QQmlEngine*, QJSEngine*) {
    Palette* palette = &shared();
    QJSEngine::setObjectOwnership(palette, QJSEngine::CppOwnership);
    return palette;
}

void Palette::setDark(bool dark) {
    if (m_dark != dark) {
        m_dark = dark;
        Q_EMIT changed();
    }
}

} // namespace skelvane
