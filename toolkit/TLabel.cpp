// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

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
    // A label that is not on the screen is painted whole when it shows: there is no changed part
    // to find, and its large glyphs need not be measured before the window's first paint.
    if (!isVisible() || !drawsLargeGlyphs() || !updatesEnabled()) {
        setText(caption);
        if (m_align == alNone) {
            resize(sizeHint());
        }
        return;
    }
    // QLabel repaints all of itself for a new text, which it is kept from here: a large caption
    // that changes every second repaints only the characters that changed, so that what goes to
    // the display each second is a digit or two. The whole label's picture is more than the
    // display connection takes without the program waiting for it.
    const QString before = text();
    const QPointF beforeAt = captionOrigin(before);
    setAttribute(Qt::WA_UpdatesDisabled);
    setText(caption);
    setAttribute(Qt::WA_UpdatesDisabled, false);
    if (m_align == alNone) {
        resize(sizeHint());
    }
    update(m_largeGlyphs.changedArea(before, beforeAt, caption, captionOrigin(caption), font()) &
           contentsRect());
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

bool TLabel::drawsLargeGlyphs() const {
    return QFontInfo(font()).pixelSize() > LargestCachedGlyph;
}

QPointF TLabel::captionOrigin(const QString& caption) {
    const QRect area = contentsRect();
    const qreal captionWidth = m_largeGlyphs.width(caption, font());
    qreal left = area.left();
    if (m_alignment == taRightJustify) {
        left = area.right() + 1 - captionWidth;
    } else if (m_alignment == taCenter) {
        left = area.left() + (area.width() - captionWidth) / 2;
    }
    return QPointF(left, area.top());
}

void TLabel::paintEvent(QPaintEvent* event) {
    if (!drawsLargeGlyphs()) {
        QLabel::paintEvent(event);
        return;
    }
    const QString caption = text();
    QPainter painter(this);
    painter.setClipRect(contentsRect());
    m_largeGlyphs.draw(painter, captionOrigin(caption), caption, font(),
                       palette().color(QPalette::WindowText));
}
