/*
 * Sizes and paints a caption. While unaligned, the label takes its size hint at each new caption;
 * while aligned to the client area, an event filter on the parent refits it at each resize. QLabel
 * paints glyphs up to a size limit, and larger ones are placed here and drawn through the label's
 * own glyph cache.
 */
#include "toolkit/TLabel.h"

#include "toolkit/ColorConversion.h"
#include "toolkit/TCustomGroupBox.h"

#include <QEvent>
#include <QFontInfo>
#include <QPainter>
#include <QPalette>

namespace {

// The largest glyphs that Qt keeps in its own glyph cache.
constexpr int LargestCachedGlyph = 64;

} // namespace

TLabel::TLabel(QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setAlignment(taLeftJustify);
}

void TLabel::setCaption(const QString& caption) {
    setText(caption);
    if (m_align == alNone) {
        resize(sizeHint());
    }
}

// The parent must be set before this call: without one only the value is stored, and no filter
// follows the parent's size.
void TLabel::setAlign(TAlign align) {
    if (m_align == alClient && parentWidget() != nullptr) {
        parentWidget()->removeEventFilter(this);
    }
    m_align = align;
    if (align == alClient && parentWidget() != nullptr) {
        parentWidget()->installEventFilter(this);
        fitToParent();
    }
}

void TLabel::setAlignment(TAlignment alignment) {
    m_alignment = alignment;
    const Qt::Alignment horizontal = alignment == taRightJustify ? Qt::AlignRight
                                     : alignment == taCenter     ? Qt::AlignHCenter
                                                                 : Qt::AlignLeft;
    QLabel::setAlignment(horizontal | Qt::AlignTop);
}

void TLabel::setFontColor(TColor color) {
    m_fontColor = color;
    QPalette colors = palette();
    // The Disabled group is left alone, so a disabled label keeps its grey.
    colors.setColor(QPalette::Active, QPalette::WindowText, toQColor(color));
    colors.setColor(QPalette::Inactive, QPalette::WindowText, toQColor(color));
    setPalette(colors);
}

bool TLabel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        fitToParent();
    }
    return QLabel::eventFilter(watched, event);
}

void TLabel::fitToParent() {
    const QWidget* parent = parentWidget();
    if (const auto* box = qobject_cast<const TCustomGroupBox*>(parent)) {
        setGeometry(box->clientRect());
    } else {
        setGeometry(parent->rect());
    }
}

void TLabel::paintEvent(QPaintEvent* event) {
    if (QFontInfo(font()).pixelSize() <= LargestCachedGlyph) {
        QLabel::paintEvent(event);
        return;
    }
    const QString caption = text();
    const QRect area = contentsRect();
    const qreal captionWidth = GlyphImageCache::width(caption, font());
    qreal left = area.left();
    if (m_alignment == taRightJustify) {
        // QRect::right() is left + width - 1, hence the + 1. In an area 100 wide from 0, a caption
        // of 130 starts at 99 + 1 - 130 = -30: the clip cuts its start and its end stays visible.
        left = area.right() + 1 - captionWidth;
    } else if (m_alignment == taCenter) {
        left = area.left() + (area.width() - captionWidth) / 2;
    }
    QPainter painter(this);
    painter.setClipRect(area);
    m_largeGlyphs.draw(painter, QPointF(left, area.top()), caption, font(),
                       palette().color(QPalette::WindowText));
}
