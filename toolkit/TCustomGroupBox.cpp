// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "toolkit/TCustomGroupBox.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

namespace {

// Where the caption begins, in pixels from the box's left edge.
constexpr int CaptionLeft = 8;

// The one-pixel outline along the edges of `rect`, drawn as filled strips so that it covers whole
// device pixels at every scale.
void outline(QPainter& painter, const QRect& rect, const QColor& color) {
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), color);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), color);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), color);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), color);
}

} // namespace

TCustomGroupBox::TCustomGroupBox(QWidget* parent)
    : QGroupBox(parent) {}

int TCustomGroupBox::captionLineHeight() const {
    return QFontMetrics(font()).height();
}

QRect TCustomGroupBox::clientRect() const {
    const int top = captionLineHeight() + 2;
    return QRect(2, top, qMax(0, width() - 4), qMax(0, height() - top - 2));
}

void TCustomGroupBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int lineHeight = captionLineHeight();
    // Etched: a dark outline with a light one a pixel further down and to the right.
    const int top = lineHeight / 2 - 1;
    const QRect dark(0, top, width() - 1, height() - top - 1);
    outline(painter, dark.translated(1, 1), palette().color(QPalette::Light));
    outline(painter, dark, palette().color(QPalette::Dark));
    const QString caption = title();
    if (caption.isEmpty()) {
        return;
    }
    const QRect captionRect(CaptionLeft, 0, QFontMetrics(font()).horizontalAdvance(caption),
                            lineHeight);
    painter.fillRect(captionRect, palette().color(backgroundRole()));
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(captionRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);
}
