// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/TimeSettings.h"

#include <utility>

// The regional time settings that a test application reads; a test changes the items and counts
// the reads.
class FakeTimeSource : public RegionalTimeSource {
public:
    FakeTimeSource() = default;
    explicit FakeTimeSource(RegionalTimeItems shown)
        : items(std::move(shown)) {}

    RegionalTimeItems read() override {
        ++reads;
        return items;
    }
    RegionalTimeItems items;
    int reads = 0;
};

// A 24-hour clock with leading zeros, in which the window tests read the time texts.
inline RegionalTimeItems twentyFourHourItems() {
    RegionalTimeItems items;
    items.timeSeparator = ":";
    items.twentyFourHour = true;
    items.leadingZero = true;
    return items;
}
