#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

namespace skelvane::PanelFrame {

// One screen: its whole area and the part panels and docks leave usable.
struct Screen {
    QRect frame;
    QRect usable;
};

// The panel's frame in screen coordinates (y down) for content `contentHeight` tall, by the
// panel placement: 360 px wide, at least 120 and at most the usable height less 16 tall; under
// `anchor` (the tray icon), centred on it 6 px below and kept 8 px inside the usable area;
// without an anchor on a screen, at the top right of the usable area of the screen under
// `pointer`, else of the first screen. With no screens, the size at the origin.
QRect target(const QRect& anchor, int contentHeight, const QList<Screen>& screens,
             const QPoint& pointer);

} // namespace skelvane::PanelFrame
