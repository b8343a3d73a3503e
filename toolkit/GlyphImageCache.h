// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QSizeF>
#include <QString>
#include <utility>
#include <vector>

class QPainter;

// Draws a line of text from images of its characters, each made once per colour. Qt draws glyphs
// larger than 64 pixels from their outlines at every paint; for a caption in such a font that
// changes every second, that costs more than everything else the program does meanwhile.
class GlyphImageCache {
public:
    // The width of the line, its characters set side by side.
    qreal width(const QString& text, const QFont& font);
    void draw(QPainter& painter, QPointF topLeft, const QString& text, const QFont& font,
              const QColor& color);
    // The pixels that drawing `after` where `before` was drawn changes: the boxes of the
    // characters that are not the same character at the same place in both.
    QRegion changedArea(const QString& before, QPointF beforeAt, const QString& after,
                        QPointF afterAt, const QFont& font);

private:
    struct Glyph {
        // The character's coverage, a byte a pixel, indexing its colour at each opacity: a quarter
        // of the memory of the drawn pixels, which it gives back exactly in an opaque colour.
        QImage image;
        qreal left = 0; // where the image begins, from the pen position
        qreal advance = 0;
    };

    struct Extent {
        qreal left = 0; // where the image begins, from the pen position
        qreal advance = 0;
        QSizeF size;
    };
    struct Placed {
        char32_t character;
        QRect box;
        bool operator==(const Placed&) const = default;
    };

    // Measured once per character: a layout of a 96-px character costs some microseconds.
    const Extent& extent(char32_t character);
    std::vector<Placed> placed(const QString& text, QPointF topLeft, const QFont& font);
    const Glyph& glyph(char32_t character, const QColor& color);
    static QImage coverage(const QImage& drawn, const QColor& color);
    void useFont(const QFont& font, qreal pixelRatio);
    static void drawInBands(QPainter& painter, QPointF topLeft, const QImage& image);

    static constexpr int BandRows = 16;

    QFont m_font;
    qreal m_pixelRatio = 1;
    QHash<std::pair<char32_t, QRgb>, Glyph> m_glyphs;
    QHash<char32_t, Extent> m_extents;
};
