/*
 * Recurses through an item's visual children before polishing the item itself, which must not be
 * null.
 */
#include "theme/PolishTree.h"

#include <QQuickItem>

namespace skelvane {

void polishTree(QQuickItem* item) {
    for (QQuickItem* child : item->childItems()) {
        polishTree(child);
    }
    item->ensurePolished();
}

} // namespace skelvane
