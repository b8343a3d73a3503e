// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <initializer_list>

// The keys and mouse buttons that can be held during a mouse event.
enum TShiftStateElement : std::uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle };

// The set of keys and buttons held during a mouse event.
class TShiftState {
public:
    constexpr TShiftState() = default;
    constexpr TShiftState(std::initializer_list<TShiftStateElement> elements) {
        for (TShiftStateElement element : elements)
            include(element);
    }

    constexpr bool contains(TShiftStateElement element) const {
        return (m_elements & bit(element)) != 0;
    }
    constexpr void include(TShiftStateElement element) { m_elements |= bit(element); }

    friend constexpr bool operator==(const TShiftState&, const TShiftState&) = default;

private:
    static constexpr std::uint8_t bit(TShiftStateElement element) {
        return static_cast<std::uint8_t>(1U << element);
    }

    std::uint8_t m_elements = 0;
};
