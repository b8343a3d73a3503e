// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QGroupBox>
#include <QRect>
#include <QString>

class QPaintEvent;

// What the group box and the radio group share: a caption and an etched frame whose top line runs
// through the middle of the caption line, the caption standing in it a little way from the left
// and interrupting it. The client area lies inside the frame and below the caption line.
class TCustomGroupBox : public QGroupBox {
    Q_OBJECT

public:
    explicit TCustomGroupBox(QWidget* parent = nullptr);

    QString Caption() const { return title(); }
    void setCaption(const QString& caption) { setTitle(caption); }

    // Inside the frame and below the caption line: (2, text height + 2) to 2 pixels inside the
    // right and bottom edges.
    QRect clientRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int captionLineHeight() const;
};
