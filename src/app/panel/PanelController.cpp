#include "panel/PanelController.h"

#include "debug/Log.h"
#include "debug/LoggedRect.h"
#include "panel/GrabbedKeys.h"
#include "panel/IncidentPage.h"
#include "panel/PanelFrame.h"
#include "panel/PanelModel.h"
#include "panel/PanelOverview.h"
#include "platform/ScreenCompositing.h"
#include "theme/PolishTree.h"
#include "theme/ViewEngine.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>

#include <cmath>
#include <limits>

namespace skelvane {

namespace {

// The width of the shadow around the panel, drawn in a clear margin of its window.
constexpr int shadowWidth = 14;

} // namespace

PanelController::PanelController(ViewEngine& views, PanelModel& model, PanelSources sources,
                                 QObject* parent)
    : QObject(parent), m_views(views),
      m_overview(new PanelOverview(model, std::move(sources), this)) {}

PanelController::~PanelController() = default;

QQmlEngine& PanelController::engine() const {
    return m_views.engine();
}

bool PanelController::isVisible() const {
    return m_view && m_view->isVisible();
}

void PanelController::makeWindow() {
    m_view = std::make_unique<QQuickView>(&m_views.engine(), nullptr);
    // A pop-up window is placed by us rather than the window manager, has no task-bar or pager
    // entry, stays above the others on every workspace and is never activated: the program the
    // user is in keeps the focus, and the panel takes the keyboard through a grab instead.
    m_view->setFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    // Also gives the window the alpha channel that its round corners and shadow need.
    m_view->setColor(Qt::transparent);
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->setInitialProperties({{QStringLiteral("overview"), QVariant::fromValue(m_overview)}});
    m_view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Skelvane/Panel/PanelView.qml")));
    m_root = m_view->rootObject();
    if (!m_root) {
        Log::debug([this] {
            return "panel view failed: " + QDebug::toString(m_view->errors()).toStdString();
        });
    }
    m_view->installEventFilter(this);
    connect(m_view.get(), &QQuickWindow::frameSwapped, this, &PanelController::firstFrameAfterShow);
    if (m_root) {
        // A page or content that changes height while shown.
        connect(m_root, &QQuickItem::implicitHeightChanged, this, &PanelController::relayout,
                Qt::QueuedConnection);
    }
}

int PanelController::contentHeight() const {
    if (!m_root) {
        return 0;
    }
    // The pages fit themselves into the room under the icon: the tallest frame it allows.
    m_root->setProperty("room", targetFrame(std::numeric_limits<int>::max() / 2).height());
    polishTree(m_root);
    return int(std::ceil(m_root->implicitHeight()));
}

QRect PanelController::targetFrame(int height) const {
    QList<PanelFrame::Screen> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        screens.append({screen->geometry(), screen->availableGeometry()});
    }
    return PanelFrame::target(m_anchor, height, screens, QCursor::pos());
}

void PanelController::show(const QRect& anchor) {
    m_showing.start();
    if (!m_view) {
        makeWindow();
    }
    m_anchor = anchor;
    Q_EMIT willShow();
    if (m_root) {
        QMetaObject::invokeMethod(m_root, "scrollToTop");
    }
    // The shadow needs a compositor to show the desktop through its margin; without one the
    // margin would be black, and the panel's hairline edge is all it has.
    m_shadow = screenIsComposited() ? shadowWidth : 0;
    if (m_root) {
        m_root->setProperty("shadow", m_shadow);
    }
    const QRect frame = targetFrame(contentHeight());
    placeWindow(frame);
    m_awaitingFrame = true;
    m_view->show();
    // On X a window mapped again keeps its old place in the stack, under every window made
    // since (the settings window): the panel comes to the front each time it opens.
    m_view->raise();
    Q_EMIT didShow();
    Log::debug([&] { return "panel shown at " + loggedRect(frame); });
}

void PanelController::firstFrameAfterShow() {
    if (!m_awaitingFrame) {
        return;
    }
    m_awaitingFrame = false;
    // Only a window on screen can take the grabs; where they are refused (another program holds
    // the pointer) the panel still closes on the tray icon, the hot key and Escape.
    if (m_view->setKeyboardGrabEnabled(true)) {
        m_grabbedKeys = std::make_unique<GrabbedKeys>(*m_view);
    }
    m_view->setMouseGrabEnabled(true);
    Log::debug([this] {
        return "panel drawn " + std::to_string(m_showing.elapsed()) + " ms after the request";
    });
}

void PanelController::hide() {
    // Before the window goes, whatever the hiding does to the page afterwards.
    m_overview->page()->save();
    if (!isVisible()) {
        return;
    }
    m_awaitingFrame = false;
    m_grabbedKeys.reset();
    m_view->setKeyboardGrabEnabled(false);
    m_view->setMouseGrabEnabled(false);
    m_view->hide();
    Q_EMIT didHide();
    Log::debug([] { return std::string("panel hidden"); });
}

void PanelController::relayout() {
    if (!isVisible()) {
        return;
    }
    const QRect frame = targetFrame(contentHeight());
    if (frame != this->frame()) {
        placeWindow(frame);
        Log::debug([&] { return "panel placed at " + loggedRect(frame); });
    }
}

void PanelController::placeWindow(const QRect& frame) {
    m_view->setGeometry(frame.marginsAdded(QMargins(m_shadow, m_shadow, m_shadow, m_shadow)));
}

QRect PanelController::frame() const {
    if (!m_view) {
        return {};
    }
    return m_view->geometry().marginsRemoved(QMargins(m_shadow, m_shadow, m_shadow, m_shadow));
}

std::optional<bool> PanelController::keyFocusMove(const QKeyEvent& key) const {
    // Tab and Shift+Tab everywhere; the arrows only where no text is being edited. Return, Enter
    // and Space then reach the control that has the keyboard, which presses it.
    const QQuickItem* editing = m_view->activeFocusItem();
    const bool inText = editing && editing->flags().testFlag(QQuickItem::ItemAcceptsInputMethod);
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (key.key() == Qt::Key_Backtab ||
        (key.key() == Qt::Key_Tab && modifiers == Qt::ShiftModifier)) {
        return false;
    }
    if (modifiers != Qt::NoModifier) {
        return std::nullopt;
    }
    if (key.key() == Qt::Key_Tab || (!inText && key.key() == Qt::Key_Down)) {
        return true;
    }
    if (!inText && key.key() == Qt::Key_Up) {
        return false;
    }
    return std::nullopt;
}

bool PanelController::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_view.get()) {
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            hide();
            return true;
        }
        // A held hot key is one press, as for the registry: its repeats leave the panel open.
        if (m_toggleKey && key->keyCombination() == *m_toggleKey) {
            if (!key->isAutoRepeat()) {
                hide();
            }
            return true;
        }
        // The overview's Ctrl+,: the grab delivers keys to the window without focusing it, so it
        // is taken here rather than by a shortcut of the view; the other pages pass it on. Ctrl+Q
        // is the main menu's, on every page.
        const bool onOverview =
            !m_overview->page()->shown() && !m_overview->incidents()->showingAll();
        if (onOverview && key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_Comma) {
            m_overview->openSettings();
            return true;
        }
        if (const auto forward = keyFocusMove(*key); forward && m_root) {
            QMetaObject::invokeMethod(m_root, "moveKeyFocus", Q_ARG(QVariant, *forward));
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress) {
        // With the pointer grabbed, a click outside arrives here with a position outside; one
        // on the shadow is outside too.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!QRectF(frame()).contains(mouse->globalPosition())) {
            hide();
            Q_EMIT closedByPress(mouse->globalPosition().toPoint(), mouse->button());
            return true;
        }
    }
    return false;
}

} // namespace skelvane
