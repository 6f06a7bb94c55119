#pragma once

#include <QObject>
#include <QRect>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

class QPropertyAnimation;

namespace skelvane {

class ToastView;

// The one toast: a short confirmation ("Report saved") under the tray icon that takes no focus
// and goes away by itself `shown` (0.9 s unless a debug run says otherwise) after the latest toast.
class ToastController final : public QObject {
    Q_OBJECT

public:
    // `reduceMotion` is asked afresh at every fade; when it answers true the toast appears and
    // vanishes without fading. Empty: motion is not reduced.
    explicit ToastController(std::function<bool()> reduceMotion,
                             std::chrono::milliseconds shown = std::chrono::milliseconds(900),
                             QObject* parent = nullptr);
    ~ToastController() override;

    // Shows `message` with the named symbol under `anchor` (the tray icon in screen coordinates;
    // an empty rectangle: at the top centre of the screen), replacing a toast still shown. It is
    // round where the screen is composited (screenIsComposited), else square and opaque.
    void show(const QString& message, std::string_view symbol, const QRect& anchor);

    // The toast window; null before the first toast.
    ToastView* view() const { return m_view.get(); }

private:
    void hide();
    void place(const QRect& anchor);
    bool motionReduced() const { return m_reduceMotion && m_reduceMotion(); }

    std::function<bool()> m_reduceMotion;
    std::unique_ptr<ToastView> m_view;
    QTimer m_hideTimer;
    QPropertyAnimation* m_fade = nullptr;
};

} // namespace skelvane
