#pragma once

class QQuickWindow;

namespace skelvane {

// Lays the window's items out now, so that it is measured at its full height, and centres it on
// the primary screen's free area.
void placeCentred(QQuickWindow& window);

} // namespace skelvane
