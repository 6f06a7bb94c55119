#include "panel/ToastView.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace skelvane {

namespace {

constexpr int margin = 6;
constexpr int paddingX = 12;
constexpr int paddingY = 7;
constexpr int spacing = 6;
// The icon font's glyphs sit inside a padded square: 16 px draws a symbol about 13 px tall.
constexpr int symbolSide = 16;
constexpr int textPixels = 12;
constexpr double borderWidth = 0.5;

} // namespace

ToastView::ToastView() {
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

QFont ToastView::textFont() const {
    QFont font = this->font();
    font.setPixelSize(textPixels);
    font.setWeight(QFont::Medium);
    return font;
}

void ToastView::setContent(const QString& text, const QIcon& symbol) {
    m_text = text;
    m_symbol = symbol;
    resize(sizeHint());
    update();
}

QSize ToastView::sizeHint() const {
    const QFontMetrics metrics(textFont());
    const int symbolWidth = m_symbol.isNull() ? 0 : symbolSide + spacing;
    const int contentHeight = std::max(symbolSide, metrics.height());
    return {2 * (margin + paddingX) + symbolWidth + metrics.horizontalAdvance(m_text),
            2 * (margin + paddingY) + contentHeight};
}

void ToastView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    const double radius = capsule.height() / 2;

    // The desktop has no blurred material behind a window: a nearly opaque window colour.
    QColor fill = palette().color(QPalette::Window);
    fill.setAlphaF(0.94);
    QColor border = palette().color(QPalette::WindowText);
    border.setAlphaF(0.12);
    const double inset = borderWidth / 2; // the border lies inside the capsule's edge
    painter.setPen(QPen(border, borderWidth));
    painter.setBrush(fill);
    painter.drawRoundedRect(capsule.adjusted(inset, inset, -inset, -inset), radius - inset,
                            radius - inset);

    int x = int(capsule.x()) + paddingX;
    const int centreY = int(capsule.center().y());
    if (!m_symbol.isNull()) {
        m_symbol.paint(&painter, QRect(x, centreY - symbolSide / 2, symbolSide, symbolSide));
        x += symbolSide + spacing;
    }
    painter.setFont(textFont());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(x, int(capsule.y()), int(capsule.right()) - x, int(capsule.height())),
                     Qt::AlignVCenter | Qt::AlignLeft, m_text);
}

} // namespace skelvane
