#pragma once

class QQuickItem;

namespace skelvane {

// Polishes the item's tree, innermost first, so that positioners compute their implicit sizes
// now rather than before the next frame: a window can then be measured before it is shown.
void polishTree(QQuickItem* item);

} // namespace skelvane
