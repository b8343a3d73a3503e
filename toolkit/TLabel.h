// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Colors.h"
#include "toolkit/GlyphImageCache.h"

#include <QLabel>
#include <QPointF>
#include <QString>

enum TAlign { alNone, alClient };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// A caption on its parent. It sizes itself to its caption, unless it is aligned to fill the
// parent's client area, whose size it then follows. The caption is drawn at the top without
// wrapping; right-aligned, a caption too wide for the label keeps its end. Disabled, it is greyed.
class TLabel : public QLabel {
    Q_OBJECT

public:
    explicit TLabel(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString& caption);

    void setAlign(TAlign align);
    void setAlignment(TAlignment alignment);

    TColor FontColor() const { return m_fontColor; }
    void setFontColor(TColor color);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fitToParent();
    bool drawsLargeGlyphs() const;
    QPointF captionOrigin(const QString& caption);

    TAlign m_align = alNone;
    TAlignment m_alignment = taLeftJustify;
    TColor m_fontColor = clWindowText;
    GlyphImageCache m_largeGlyphs;
};
