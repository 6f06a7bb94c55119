#pragma once

#include "panel/PanelOverview.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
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

    // Lets the view take the model's values and fits the window to the page, cut at
    // `heightLimit` when one is set.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            if (root()) {
                const int page = int(std::ceil(root()->implicitHeight()));
                view->resize(360, heightLimit > 0 ? std::min(page, heightLimit) : page);
            }
        }
    }

    // Whether all of `item` can be seen: inside the window and every clipping item above it.
    bool inView(QQuickItem* item) const { return inView(item, view->size()); }
    static bool inView(QQuickItem* item, QSizeF window) {
        const QRectF rect = item->mapRectToScene(item->boundingRect());
        if (!QRectF(QPointF(), window).contains(rect)) {
            return false;
        }
        for (QQuickItem* above = item->parentItem(); above; above = above->parentItem()) {
            if (above->clip() && !above->mapRectToScene(above->boundingRect()).contains(rect)) {
                return false;
            }
        }
        return true;
    }

    // Turns the mouse wheel over the middle of the panel by `notches` (positive: down the page)
    // and waits until the page, or the list under the pointer, has glided to its place.
    void wheel(int notches) {
        const QPointF at(view->width() / 2.0, view->height() / 2.0);
        QWheelEvent event(at, view->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // The page takes no wheel event that is not later than the one before.
        wheelTime += 1000;
        event.setTimestamp(wheelTime);
        QCoreApplication::sendEvent(view.get(), &event);
        const auto places = [this] {
            QList<double> found;
            for (const QObject* item : root()->findChildren<QObject*>()) {
                if (item->inherits("QQuickFlickable")) {
                    found.append(item->property("contentY").toDouble());
                }
            }
            return found;
        };
        for (QList<double> last{-1}; places() != last;) {
            last = places();
            QTest::qWait(30);
        }
        settle();
    }

    // Turns the wheel down, a notch at a time, until the item found by `name` is in view; false
    // when it never comes into view.
    bool scrollTo(const QString& name) {
        for (int i = 0; i < 100; ++i) {
            if (QQuickItem* item = find(name); item && inView(item)) {
                return true;
            }
            wheel(1);
        }
        return false;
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
    // The window's greatest height, as a screen leaves it; 0: none.
    int heightLimit = 0;
    quint64 wheelTime = 0;
};

} // namespace skelvane::test
