/*
 * Reuses one window and one opacity animation for every toast, both made at the first show(). Each
 * show() stops the timer and any running fade, sets the content, places the window and starts the
 * timer again; its timeout calls hide(), which fades out or hides at once. Content comes before
 * placing, because place() works from the size the content gives.
 */
#include "panel/ToastController.h"

#include "debug/Log.h"
#include "debug/LoggedRect.h"
#include "panel/SymbolImage.h"
#include "panel/ToastPlacement.h"
#include "panel/ToastView.h"
#include "platform/ScreenCompositing.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPropertyAnimation>
#include <QScreen>

namespace skelvane {

namespace {

constexpr int fadeInMs = 120;
constexpr int fadeOutMs = 200;

Rect toRect(const QRect& r) {
    return {double(r.x()), double(r.y()), double(r.width()), double(r.height())};
}

} // namespace

ToastController::ToastController(std::function<bool()> reduceMotion,
                                 std::chrono::milliseconds shown, QObject* parent)
    : QObject(parent), m_reduceMotion(std::move(reduceMotion)) {
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(shown);
    connect(&m_hideTimer, &QTimer::timeout, this, &ToastController::hide);
}

// Defined here, where ToastView is complete, as the unique_ptr needs that to delete it.
ToastController::~ToastController() = default;

void ToastController::show(const QString& message, std::string_view symbol, const QRect& anchor) {
    m_hideTimer.stop();
    if (!m_view) {
        m_view = std::make_unique<ToastView>();
        m_fade = new QPropertyAnimation(m_view.get(), "windowOpacity", this);
        connect(m_fade, &QPropertyAnimation::finished, this, [this] {
            // Both fades end here, and only the one that ends at 0 takes the window away. Stopping
            // a fade midway does not emit finished.
            if (m_fade->endValue().toDouble() == 0) {
                m_view->hide();
            }
        });
    }
    // A fade-out still running would otherwise cut the new toast short.
    m_fade->stop();
    const QColor accent = QGuiApplication::palette().color(QPalette::Highlight);
    // Round in a clear margin only where a compositor shows the desktop through it; asked at
    // every toast, as one can start or stop while the program runs.
    m_view->setContent(message, SymbolImage::icon(symbol, std::nullopt, accent),
                       screenIsComposited());
    place(anchor);
    if (motionReduced()) {
        // An earlier fade may have left the window partly or wholly clear.
        m_view->setWindowOpacity(1);
        m_view->show();
    } else {
        // Clear before it is shown, so it does not flash at full strength ahead of the fade.
        m_view->setWindowOpacity(0);
        m_view->show();
        m_fade->setDuration(fadeInMs);
        m_fade->setStartValue(0.0);
        m_fade->setEndValue(1.0);
        m_fade->start();
    }
    m_view->raise();
    // The time counts from the start of the fade-in: with 900 ms, a toast at 0 followed by another
    // at 600 starts to fade at 1500 and is gone about 200 ms later.
    m_hideTimer.start();
    Log::debug([&] {
        return "toast \"" + message.toStdString() + "\" shown at " + loggedRect(m_view->geometry());
    });
}

void ToastController::hide() {
    if (!m_view) {
        return;
    }
    if (motionReduced()) {
        // Motion may have become reduced while a fade was running.
        m_fade->stop();
        m_view->hide();
        return;
    }
    m_fade->stop();
    m_fade->setDuration(fadeOutMs);
    // Starts from the present opacity, so a toast caught halfway through its fade-in does not jump
    // to full first.
    m_fade->setStartValue(m_view->windowOpacity());
    m_fade->setEndValue(0.0);
    m_fade->start();
}

void ToastController::place(const QRect& anchor) {
    // The screen that holds the tray icon, so a toast never leaves the icon's display.
    QScreen* screen = anchor.isEmpty() ? nullptr : QGuiApplication::screenAt(anchor.center());
    // Also reached when the anchor's centre lies on no screen.
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    const QSize size = m_view->size();
    const Rect frame = toastFrame(size.width(), size.height(), toRect(anchor),
                                  screen ? std::optional<Rect>(toRect(screen->availableGeometry()))
                                         : std::nullopt);
    m_view->move(int(frame.x), int(frame.y));
}

} // namespace skelvane
