#pragma once

#include <QImage>

class QQuickWindow;

namespace skelvane {

// A never-shown window drawn at the given size into an image (the software scene graph draws
// without the window being on screen); transparent where the window's colour is.
QImage windowPicture(QQuickWindow& window, int width, int height);

// Lays out the window's items now, so that their implicit sizes (and bindings on them) hold.
void settle(QQuickWindow& window);

} // namespace skelvane
