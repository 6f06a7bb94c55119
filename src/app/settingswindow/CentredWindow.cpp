/*
 * Polishes the items first, because the size read afterwards decides where the top-left corner
 * goes.
 */
#include "settingswindow/CentredWindow.h"

#include "theme/PolishTree.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

namespace skelvane {

void placeCentred(QQuickWindow& window) {
    polishTree(window.contentItem());
    // With no primary screen the window keeps its position.
    if (const QScreen* screen = qGuiApp->primaryScreen()) {
        QRect frame(QPoint(), window.size());
        frame.moveCenter(screen->availableGeometry().center());
        window.setPosition(frame.topLeft());
    }
}

} // namespace skelvane
