#include "snapshots/WindowPicture.h"

#include "theme/PolishTree.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QResizeEvent>

namespace skelvane {

void settle(QQuickWindow& window) {
    QCoreApplication::processEvents();
    polishTree(window.contentItem());
    QCoreApplication::processEvents();
}

QImage windowPicture(QQuickWindow& window, int width, int height) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    const QSize before = window.size();
    window.resize(width, height);
    // A window never shown gets no resize event, which lays out its items.
    QResizeEvent resized(QSize(width, height), before);
    QCoreApplication::sendEvent(&window, &resized);
    // The items take the new size and the palette before the frame is drawn.
    settle(window);
    return window.grabWindow();
}

} // namespace skelvane
