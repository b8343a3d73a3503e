#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <utility>

class QPainter;

// Draws a line of text from images of its characters, each made once per colour. Qt draws glyphs
// larger than 64 pixels from their outlines at every paint; for a caption in such a font that
// changes every second, that costs more than everything else the program does meanwhile.
class GlyphImageCache {
public:
    // The width of the line, its characters set side by side.
    static qreal width(const QString& text, const QFont& font);
    void draw(QPainter& painter, QPointF topLeft, const QString& text, const QFont& font,
              const QColor& color);

private:
    struct Glyph {
        QPixmap image;
        qreal left = 0; // where the image begins, from the pen position
        qreal advance = 0;
    };

    const Glyph& glyph(char32_t character, const QColor& color);
    void useFont(const QFont& font, qreal pixelRatio);

    QFont m_font;
    qreal m_pixelRatio = 1;
    QHash<std::pair<char32_t, QRgb>, Glyph> m_glyphs;
};
