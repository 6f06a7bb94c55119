#pragma once

#include <QColor>
#include <QIconEngine>

#include <optional>

namespace skelvane {

// Draws one glyph of the icon font at whatever size it is asked for, so the tray gets a sharp
// image at its own size. Without a colour the glyph is a template: it takes the application
// palette's window text colour at the moment it is drawn, as the panel's own text does. With a
// plate colour the glyph stands on a rounded square of it.
class SymbolIconEngine final : public QIconEngine {
public:
    SymbolIconEngine(QString fontFamily, char32_t codepoint, std::optional<QColor> colour,
                     std::optional<QColor> plate = std::nullopt);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;

private:
    QString m_fontFamily;
    char32_t m_codepoint;
    std::optional<QColor> m_colour;
    std::optional<QColor> m_plate;
};

} // namespace skelvane
