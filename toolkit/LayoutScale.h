// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRect>

// The arithmetic that adapts a stored layout to the screen when a form is loaded. Results are
// rounded to the nearest integer, halves away from zero.
class LayoutScale {
public:
    // The window font's character height on a screen of `screenPpi`: unchanged at the design
    // resolution, otherwise scaled by screenPpi / designPpi.
    static int fontHeightForScreen(int designFontHeight, int designPpi, int screenPpi);

    // Scales by measuredTextHeight / designTextHeight; the identity when the two are equal.
    LayoutScale(int measuredTextHeight, int designTextHeight);

    int scale(int value) const;
    // A width is the scaled right edge minus the scaled left edge, a height likewise, so that
    // controls that touch at design size still touch.
    QRect scaleBounds(int left, int top, int width, int height) const;

private:
    int m_numerator;
    int m_denominator;
};
