#pragma once

#include "panel/PanelOverview.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <cmath>
#include <memory>

namespace skelvane::test {

// The panel's view on a window of its own, always as tall as its page, so that tests reach and
// photograph pages taller than the offscreen screen leaves the panel window.
class PanelViewRig {
public:
    PanelViewRig(PanelOverview* overview, QQmlEngine& engine)
        : view(std::make_unique<QQuickView>(&engine, nullptr)) {
        view->setColor(Qt::transparent);
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setInitialProperties({{QStringLiteral("overview"), QVariant::fromValue(overview)}});
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Skelvane/Panel/PanelView.qml")));
        view->show();
        settle();
    }

    QQuickItem* root() const { return view->rootObject(); }

    // Lets the view take the model's values and fits the window to the page.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            if (root()) {
                view->resize(360, int(std::ceil(root()->implicitHeight())));
            }
        }
    }

    // The first visible item under `item` whose text or objectName is `name`; null if none.
    static QQuickItem* find(QQuickItem* item, const QString& name) {
        if (!item || !item->isVisible()) {
            return nullptr;
        }
        if (item->objectName() == name || item->property("text").toString() == name) {
            return item;
        }
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = find(child, name)) {
                return found;
            }
        }
        return nullptr;
    }
    QQuickItem* find(const QString& name) const { return find(root(), name); }

    // Clicks the middle of the item found by `name`; false when there is none.
    bool click(const QString& name) {
        QQuickItem* item = find(name);
        if (!item) {
            return false;
        }
        const QPointF centre = item->mapToScene({item->width() / 2, item->height() / 2});
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre.toPoint());
        settle();
        return true;
    }

    // Types the text into the item that has the keyboard focus.
    void type(const char* text) {
        for (const char* c = text; *c; ++c) {
            QTest::keyClick(view.get(), *c);
        }
    }

    bool save(const QString& name) {
        settle();
        QDir().mkpath(QStringLiteral(SKELVANE_PICTURE_DIR));
        return view->grabWindow().save(QStringLiteral(SKELVANE_PICTURE_DIR "/") + name + ".png");
    }

    std::unique_ptr<QQuickView> view;
};

} // namespace skelvane::test
