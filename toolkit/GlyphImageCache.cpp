/*
 * Draws text one code point at a time, copying a cached pixmap for each and moving the pen by its
 * advance. The cache serves one font and pixel ratio at a time, so draw settles both before it
 * looks up a glyph.
 */
#include "toolkit/GlyphImageCache.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <cmath>

qreal GlyphImageCache::width(const QString& text, const QFont& font) {
    const QFontMetricsF metrics(font);
    qreal total = 0;
    // Summing single advances leaves out kerning and ligatures, just as draw does, so the measured
    // width matches the drawn line.
    for (char32_t character : text.toUcs4()) {
        total += metrics.horizontalAdvance(QString::fromUcs4(&character, 1));
    }
    return total;
}

void GlyphImageCache::draw(QPainter& painter, QPointF topLeft, const QString& text,
                           const QFont& font, const QColor& color) {
    useFont(font, painter.device()->devicePixelRatioF());
    qreal x = topLeft.x();
    for (char32_t character : text.toUcs4()) {
        // The reference points into the hash and may dangle after the next insertion, so it is
        // used up within this pass.
        const Glyph& image = glyph(character, color);
        painter.drawPixmap(QPointF(x + image.left, topLeft.y()), image.image);
        x += image.advance;
    }
}

const GlyphImageCache::Glyph& GlyphImageCache::glyph(char32_t character, const QColor& color) {
    const auto key = std::make_pair(character, color.rgba());
    if (const auto found = m_glyphs.constFind(key); found != m_glyphs.cend()) {
        return *found;
    }
    const QString text = QString::fromUcs4(&character, 1);
    const QFontMetricsF metrics(m_font);
    Glyph made;
    made.advance = metrics.horizontalAdvance(text);
    const QRectF ink = metrics.boundingRect(text);
    // Ink may reach left of the pen: at -1.3 the image begins at -2, and the text is drawn 2 to
    // the right inside it.
    made.left = std::floor(std::min<qreal>(0, ink.left()));
    const qreal right = std::ceil(std::max(made.advance, ink.right()));
    const QSizeF size(right - made.left + 1, std::ceil(metrics.height()));
    made.image = QPixmap((size * m_pixelRatio).toSize());
    made.image.setDevicePixelRatio(m_pixelRatio);
    made.image.fill(Qt::transparent);
    QPainter painter(&made.image);
    painter.setFont(m_font);
    painter.setPen(color);
    painter.drawText(QPointF(-made.left, metrics.ascent()), text);
    painter.end();
    return *m_glyphs.insert(key, made);
}

void GlyphImageCache::useFont(const QFont& font, qreal pixelRatio) {
    if (font == m_font && pixelRatio == m_pixelRatio) {
        return;
    }
    m_font = font;
    m_pixelRatio = pixelRatio;
    // The key holds just character and colour, so images made for another font or ratio would
    // otherwise be found again.
    m_glyphs.clear();
}
