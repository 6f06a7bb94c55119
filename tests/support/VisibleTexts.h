#pragma once

#include <QQuickItem>
#include <QStringList>

namespace skelvane::test {

// The non-empty texts of the visible items under `item`, in the order of the item tree.
inline QStringList visibleTexts(const QQuickItem* item) {
    QStringList found;
    if (!item->isVisible()) {
        return found;
    }
    if (const QVariant text = item->property("text");
        text.isValid() && !text.toString().isEmpty()) {
        found.append(text.toString());
    }
    for (const QQuickItem* child : item->childItems()) {
        found.append(visibleTexts(child));
    }
    return found;
}

} // namespace skelvane::test
