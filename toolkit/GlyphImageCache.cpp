// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "toolkit/GlyphImageCache.h"

#include <QFontMetricsF>
#include <QList>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

qreal GlyphImageCache::width(const QString& text, const QFont& font) {
    useFont(font, m_pixelRatio);
    qreal total = 0;
    for (char32_t character : text.toUcs4()) {
        total += extent(character).advance;
    }
    return total;
}

void GlyphImageCache::draw(QPainter& painter, QPointF topLeft, const QString& text,
                           const QFont& font, const QColor& color) {
    useFont(font, painter.device()->devicePixelRatioF());
    qreal x = topLeft.x();
    for (char32_t character : text.toUcs4()) {
        const Glyph& image = glyph(character, color);
        // Made again at each drawing: Qt draws these pixels three times faster than the indexes,
        // even with their making (3 against 10 us for a 96-px digit).
        drawInBands(painter, QPointF(x + image.left, topLeft.y()),
                    image.image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        x += image.advance;
    }
}

// Qt's raster engine hands a blend of many spans to its thread pool: a glyph clipped to a region
// of two rectangles went there from 48 rows on (measured with Qt 6.4), and the pool's threads then
// woke with every repaint while counting. Bands of a few rows keep the drawing on this thread;
// without smoothing, each band lands on exactly the pixels that it would in one drawing.
void GlyphImageCache::drawInBands(QPainter& painter, QPointF topLeft, const QImage& image) {
    const qreal ratio = image.devicePixelRatio();
    for (int row = 0; row < image.height(); row += BandRows) {
        const QRectF band(0, row, image.width(), std::min(BandRows, image.height() - row));
        painter.drawImage(topLeft + QPointF(0, row / ratio), image, band);
    }
}

QRegion GlyphImageCache::changedArea(const QString& before, QPointF beforeAt, const QString& after,
                                     QPointF afterAt, const QFont& font) {
    const std::vector<Placed> old = placed(before, beforeAt, font);
    const std::vector<Placed> now = placed(after, afterAt, font);
    QRegion changed;
    for (const auto& [one, other] : {std::pair(&old, &now), std::pair(&now, &old)}) {
        for (const Placed& character : *one) {
            if (std::find(other->begin(), other->end(), character) == other->end()) {
                changed += character.box;
            }
        }
    }
    return changed;
}

const GlyphImageCache::Extent& GlyphImageCache::extent(char32_t character) {
    if (const auto found = m_extents.constFind(character); found != m_extents.cend()) {
        return *found;
    }
    const QString text = QString::fromUcs4(&character, 1);
    const QFontMetricsF metrics(m_font);
    Extent made;
    made.advance = metrics.horizontalAdvance(text);
    const QRectF ink = metrics.boundingRect(text);
    made.left = std::floor(std::min<qreal>(0, ink.left()));
    const qreal right = std::ceil(std::max(made.advance, ink.right()));
    made.size = QSizeF(right - made.left + 1, std::ceil(metrics.height()));
    return *m_extents.insert(character, made);
}

std::vector<GlyphImageCache::Placed> GlyphImageCache::placed(const QString& text, QPointF topLeft,
                                                             const QFont& font) {
    useFont(font, m_pixelRatio);
    std::vector<Placed> characters;
    qreal x = topLeft.x();
    for (char32_t character : text.toUcs4()) {
        const Extent& size = extent(character);
        // a pixel more on each side for the image's smoothing at a position between pixels
        const QRectF box(QPointF(x + size.left, topLeft.y()), size.size);
        characters.push_back({character, box.toAlignedRect().adjusted(-1, -1, 1, 1)});
        x += size.advance;
    }
    return characters;
}

const GlyphImageCache::Glyph& GlyphImageCache::glyph(char32_t character, const QColor& color) {
    const auto key = std::make_pair(character, color.rgba());
    if (const auto found = m_glyphs.constFind(key); found != m_glyphs.cend()) {
        return *found;
    }
    const QString text = QString::fromUcs4(&character, 1);
    const Extent size = extent(character);
    Glyph made;
    made.advance = size.advance;
    made.left = size.left;
    QImage drawn((size.size * m_pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(m_pixelRatio);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setFont(m_font);
    painter.setPen(color);
    painter.drawText(QPointF(-made.left, QFontMetricsF(m_font).ascent()), text);
    painter.end();
    made.image = coverage(drawn, color);
    return *m_glyphs.insert(key, made);
}

// Each pixel of text drawn in one colour is that colour at the pixel's opacity: its opacity alone
// indexes a table of the colour at every opacity.
QImage GlyphImageCache::coverage(const QImage& drawn, const QColor& color) {
    // A new image: the drawn one keeps its paint engine.
    QImage indexes = drawn.convertToFormat(QImage::Format_Alpha8);
    indexes.reinterpretAsFormat(QImage::Format_Indexed8);
    QList<QRgb> opacities(256);
    for (int alpha = 0; alpha < 256; ++alpha) {
        opacities[alpha] = qRgba(color.red(), color.green(), color.blue(), alpha);
    }
    indexes.setColorTable(opacities);
    return indexes;
}

void GlyphImageCache::useFont(const QFont& font, qreal pixelRatio) {
    if (font == m_font && pixelRatio == m_pixelRatio) {
        return;
    }
    m_font = font;
    m_pixelRatio = pixelRatio;
    m_glyphs.clear();
    m_extents.clear();
}
