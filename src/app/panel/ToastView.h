#pragma once

#include <QIcon>
#include <QWidget>

namespace skelvane {

// The toast's look: a capsule with a symbol in the accent colour and one line of text, inside a
// transparent margin. It takes no focus and lets clicks through to what lies beneath.
class ToastView final : public QWidget {
    Q_OBJECT

public:
    ToastView();

    // Replaces the content and resizes the window to fit it.
    void setContent(const QString& text, const QIcon& symbol);
    QString text() const { return m_text; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont textFont() const;

    QString m_text;
    QIcon m_symbol;
};

} // namespace skelvane
