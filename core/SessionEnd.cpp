// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/SessionEnd.h"

// Gives each way to end the session its two fixed texts and turns a list index back into an action
// through the SessionEnds array.
const char* sessionEndName(SessionEnd end) {
    switch (end) {
    case SessionEnd::PowerOff:
        return "PowerOff";
    case SessionEnd::Reboot:
        return "ReBoot";
    case SessionEnd::LogOff:
        return "LogOff";
    }
    return "";
}

const char* sessionEndWord(SessionEnd end) {
    switch (end) {
    case SessionEnd::PowerOff:
        return "poweroff";
    case SessionEnd::Reboot:
        return "reboot";
    case SessionEnd::LogOff:
        return "logoff";
    }
    return "";
}

std::optional<SessionEnd> sessionEndAt(int itemIndex) {
    // With three entries, 0 to 2 pass, while -1 and 3 give none.
    if (itemIndex < 0 || itemIndex >= static_cast<int>(SessionEnds.size()))
        return std::nullopt;
    return SessionEnds[static_cast<std::size_t>(itemIndex)];
}
