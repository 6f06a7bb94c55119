#pragma once

#include <QIcon>
#include <QWidget>

namespace skelvane {

// The toast's look: a symbol in the accent colour and one line of text, on a capsule inside a
// transparent margin where the screen is composited, else on an opaque rectangle that fills the
// window (clear pixels would show black). It takes no focus and lets clicks through to what lies
// beneath.
class ToastView final : public QWidget {
    Q_OBJECT

public:
    ToastView();

    // Replaces the content and resizes the window to fit it: a capsule in a clear margin when
    // `rounded`, else a square without one.
    void setContent(const QString& text, const QIcon& symbol, bool rounded);
    QString text() const { return m_text; }
    bool rounded() const { return m_rounded; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont textFont() const;
    int margin() const;

    QString m_text;
    QIcon m_symbol;
    bool m_rounded = true;
};

} // namespace skelvane
