#include "panel/ToastView.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace skelvane {

namespace {

// The clear margin around the capsule, where the screen is composited.
constexpr int roundedMargin = 6;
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
    // The alpha channel of the clear margin; without a compositor nothing clear is drawn.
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

int ToastView::margin() const {
    return m_rounded ? roundedMargin : 0;
}

void ToastView::setContent(const QString& text, const QIcon& symbol, bool rounded) {
    m_text = text;
    m_symbol = symbol;
    m_rounded = rounded;
    resize(sizeHint());
    update();
}

QSize ToastView::sizeHint() const {
    const QFontMetrics metrics(textFont());
    const int symbolWidth = m_symbol.isNull() ? 0 : symbolSide + spacing;
    const int contentHeight = std::max(symbolSide, metrics.height());
    return {2 * (margin() + paddingX) + symbolWidth + metrics.horizontalAdvance(m_text),
            2 * (margin() + paddingY) + contentHeight};
}

void ToastView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int inMargin = margin();
    const QRectF capsule = QRectF(rect()).adjusted(inMargin, inMargin, -inMargin, -inMargin);
    QColor fill = palette().color(QPalette::Window);
    QColor border = palette().color(QPalette::WindowText);
    border.setAlphaF(0.12);
    if (m_rounded) {
        painter.setRenderHint(QPainter::Antialiasing);
        // The desktop has no blurred material behind a window: a nearly opaque window colour.
        fill.setAlphaF(0.94);
        const double radius = capsule.height() / 2;
        const double inset = borderWidth / 2; // the border lies inside the capsule's edge
        painter.setPen(QPen(border, borderWidth));
        painter.setBrush(fill);
        painter.drawRoundedRect(capsule.adjusted(inset, inset, -inset, -inset), radius - inset,
                                radius - inset);
    } else {
        // Every pixel opaque, the edge a crisp line along the window's own.
        painter.fillRect(rect(), fill);
        painter.setPen(border);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.setRenderHint(QPainter::Antialiasing);
    }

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
