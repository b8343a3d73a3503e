// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>

// The regional time settings as the operating system gives them; an item it cannot give is empty.
struct RegionalTimeItems {
    std::optional<std::string> timeSeparator;
    std::optional<std::string> amDesignator;
    std::optional<std::string> pmDesignator;
    std::optional<bool> leadingZero;
    std::optional<bool> twentyFourHour;
    std::optional<bool> designatorFirst;
};

// The settings the time texts follow, each item with its fallback where the system gave none.
struct TimeSettings {
    std::string timeSeparator = ":"; // one character, UTF-8 encoded
    std::string amDesignator = "am";
    std::string pmDesignator = "pm";
    bool leadingZero = false;
    bool twentyFourHour = false;
    bool designatorFirst = false;
    std::string longTimeFormat = "h:mm:ss AMPM";

    static TimeSettings from(const RegionalTimeItems& items);
};

std::string buildLongTimeFormat(const TimeSettings& settings);

// Where the regional time settings come from; read at start-up and again when the desktop announces
// a change.
class RegionalTimeSource {
public:
    virtual ~RegionalTimeSource() = default;
    virtual RegionalTimeItems read() = 0;
};
