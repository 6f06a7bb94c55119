#pragma once

#include "panel/PanelSources.h"

#include <QElapsedTimer>
#include <QObject>
#include <QRect>

#include <memory>
#include <optional>

class QKeyEvent;
class QQmlEngine;
class QQuickItem;
class QQuickView;

namespace skelvane {

class GrabbedKeys;
class PanelModel;
class PanelOverview;
class ViewEngine;

// The drop-down panel's window: a frameless, menu-like window 360 px wide under the tray icon,
// as tall as its content (at least 120 px, at most the screen's usable height less 16), with a
// soft shadow in a clear margin around it where a compositing manager runs. It takes
// the keyboard and the pointer while shown without activating the program, so it closes on
// Escape and on a click anywhere outside it. The window is made on the first show, on the views'
// shared engine, and kept; hiding only unmaps the window.
class PanelController final : public QObject {
    Q_OBJECT

public:
    PanelController(ViewEngine& views, PanelModel& model, PanelSources sources,
                    QObject* parent = nullptr);
    ~PanelController() override;

    bool isVisible() const;
    // Measures, places under `anchor` (the tray icon's place on screen; empty when the tray does
    // not tell: the top right of the screen under the pointer) and shows the panel; then posts
    // didShow, also when it was shown already.
    void show(const QRect& anchor);
    // Saves the incident page's edits, hides a visible panel and posts didHide; does nothing
    // more to a hidden one.
    void hide();
    // Measures and places a visible panel again under its last anchor; nothing while hidden.
    void relayout();
    // The global hot key that toggles the panel: while the panel holds the keyboard the key
    // reaches the panel rather than the registry, and hides it.
    void setToggleKey(QKeyCombination key) { m_toggleKey = key; }

    // The panel's place on screen: its window less the shadow's margin.
    QRect frame() const;

    PanelOverview* overview() const { return m_overview; }
    // The window; null before the first show.
    QQuickView* window() const { return m_view.get(); }
    // The engine the panel's views are made on (made by this call when no view needed it yet).
    QQmlEngine& engine() const;

Q_SIGNALS:
    // At the start of every show(), before the panel is measured.
    void willShow();
    // At the end of every show().
    void didShow();
    // When hide() hid a visible panel.
    void didHide();
    // After a press outside the panel closed it, with the press's place on screen: the panel
    // holds the pointer, so a press meant for another window of ours (the tray icon) lands here.
    void closedByPress(const QPoint& at, Qt::MouseButton button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeWindow();
    QRect targetFrame(int height) const;
    // Gives the window the panel's `frame` and the shadow's margin around it.
    void placeWindow(const QRect& frame);
    int contentHeight() const;
    void firstFrameAfterShow();
    // Whether a key moves the keyboard to the next control (true) or the one before (false).
    std::optional<bool> keyFocusMove(const QKeyEvent& key) const;

    ViewEngine& m_views;
    PanelOverview* m_overview;
    std::unique_ptr<QQuickView> m_view;
    // While the panel holds the keyboard.
    std::unique_ptr<GrabbedKeys> m_grabbedKeys;
    QQuickItem* m_root = nullptr;
    QRect m_anchor;
    // The shadow's width around the panel in its window: 0 where nothing composites.
    int m_shadow = 0;
    std::optional<QKeyCombination> m_toggleKey;
    QElapsedTimer m_showing;
    bool m_awaitingFrame = false;
};

} // namespace skelvane
