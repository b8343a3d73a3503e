// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/TimeSettings.h"

namespace {

// The first character of a UTF-8 text, whole.
std::string firstCharacter(const std::string& text) {
    if (text.empty())
        return text;
    std::size_t length = 1;
    // Bytes of the form 10xxxxxx continue a UTF-8 character: for the bytes C3 A9 3A the count goes
    // from 1 to 2 and stops at 3A.
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        ++length;
    return text.substr(0, length);
}

} // namespace

TimeSettings TimeSettings::from(const RegionalTimeItems& items) {
    TimeSettings settings;
    // An empty separator leaves ":" in place, whereas an empty designator is taken as it is.
    if (items.timeSeparator && !items.timeSeparator->empty())
        settings.timeSeparator = firstCharacter(*items.timeSeparator);
    if (items.amDesignator)
        settings.amDesignator = *items.amDesignator;
    if (items.pmDesignator)
        settings.pmDesignator = *items.pmDesignator;
    settings.leadingZero = items.leadingZero.value_or(false);
    settings.twentyFourHour = items.twentyFourHour.value_or(false);
    settings.designatorFirst = items.designatorFirst.value_or(false);
    // Comes last because it reads the three flags set just above.
    settings.longTimeFormat = buildLongTimeFormat(settings);
    return settings;
}

std::string buildLongTimeFormat(const TimeSettings& settings) {
    // The colons are fixed here; timeSeparator is not consulted. With leadingZero and
    // designatorFirst on a twelve-hour clock the result is "AMPM hh:mm:ss".
    const std::string time = (settings.leadingZero ? "hh" : "h") + std::string(":mm:ss");
    if (settings.twentyFourHour)
        return time;
    return settings.designatorFirst ? "AMPM " + time : time + " AMPM";
}
