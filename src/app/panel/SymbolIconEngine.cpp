/*
 * Draws a glyph as text, in a square em as large as the target's shorter side, with an optional
 * plate behind it. pixmap() goes through paint() on a clear image, so both ways of asking give the
 * same picture.
 */
#include "panel/SymbolIconEngine.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace skelvane {

SymbolIconEngine::SymbolIconEngine(QString fontFamily, char32_t codepoint,
                                   std::optional<QColor> colour, std::optional<QColor> plate)
    : m_fontFamily(std::move(fontFamily)), m_codepoint(codepoint), m_colour(std::move(colour)),
      m_plate(std::move(plate)) {}

void SymbolIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) {
    const int side = std::min(rect.width(), rect.height());
    if (side <= 0) {
        return;
    }
    QFont font(m_fontFamily);
    font.setPixelSize(side); // the font's glyphs fill a square em with their own padding
    font.setStyleStrategy(QFont::PreferAntialias);
    // The painter is the caller's: its pen, brush, font and hints are put back at the end.
    painter->save();
    if (m_plate) {
        // The plate is centred in the rectangle: one of 30 by 20 gives a side of 20, a left offset
        // of 5 and a corner radius of 4.
        const QRectF square(rect.x() + (rect.width() - side) / 2.0,
                            rect.y() + (rect.height() - side) / 2.0, side, side);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(*m_plate);
        painter->drawRoundedRect(square, side / 5.0, side / 5.0);
    }
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setFont(font);
    painter->setPen(m_colour.value_or(QGuiApplication::palette().color(QPalette::WindowText)));
    // The length is passed because a single code point has no terminator.
    painter->drawText(rect, Qt::AlignCenter, QString::fromUcs4(&m_codepoint, 1));
    painter->restore();
}

QPixmap SymbolIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    // A new pixmap's content is undefined, so it is cleared before drawing.
    QPixmap image(size);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return image;
}

QIconEngine* SymbolIconEngine::clone() const {
    return new SymbolIconEngine(m_fontFamily, m_codepoint, m_colour, m_plate);
}

QString SymbolIconEngine::key() const {
    return QStringLiteral("SymbolIconEngine");
}

} // namespace skelvane
