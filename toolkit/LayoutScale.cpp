// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "toolkit/LayoutScale.h"

#include <cstdint>
#include <cstdlib>

namespace {

// value * numerator / denominator, rounded to the nearest integer, halves away from zero.
int mulDiv(int value, int numerator, int denominator) {
    // Widened before multiplying, so that the product of two ints cannot overflow.
    const std::int64_t product = std::int64_t{value} * numerator;
    // Adding half the divisor turns the truncating division into rounding: 7 * 3 / 2 gives (21 +
    // 1) / 2 = 11.
    const std::int64_t half = std::abs(std::int64_t{denominator}) / 2;
    // The sign is set aside and put back at the end, so -10.5 becomes -11 just as 10.5 becomes 11.
    const bool negative = (product < 0) != (denominator < 0);
    const std::int64_t magnitude = (std::abs(product) + half) / std::abs(std::int64_t{denominator});
    return static_cast<int>(negative ? -magnitude : magnitude);
}

} // namespace

int LayoutScale::fontHeightForScreen(int designFontHeight, int designPpi, int screenPpi) {
    if (screenPpi == designPpi) {
        return designFontHeight;
    }
    return mulDiv(designFontHeight, screenPpi, designPpi);
}

LayoutScale::LayoutScale(int measuredTextHeight, int designTextHeight)
    : m_numerator(measuredTextHeight)
    , m_denominator(designTextHeight) {}

int LayoutScale::scale(int value) const {
    if (m_numerator == m_denominator) {
        return value;
    }
    return mulDiv(value, m_numerator, m_denominator);
}

QRect LayoutScale::scaleBounds(int left, int top, int width, int height) const {
    const int scaledLeft = scale(left);
    const int scaledTop = scale(top);
    // At 3/2, a control at 1 of width 1 goes to 2 with its right edge at 3, so its width stays 1;
    // scaling the width alone would give 2 and overlap a neighbour that starts at 3.
    return QRect(scaledLeft, scaledTop, scale(left + width) - scaledLeft,
                 scale(top + height) - scaledTop);
}
