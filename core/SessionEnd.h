// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <optional>

// The three ways to end the session, in the order of the window's action list, whose item index is
// what the settings file stores.
enum class SessionEnd { PowerOff, Reboot, LogOff };

inline constexpr std::array<SessionEnd, 3> SessionEnds{SessionEnd::PowerOff, SessionEnd::Reboot,
                                                       SessionEnd::LogOff};

// The action as the window lists it: "PowerOff", "ReBoot", "LogOff".
const char* sessionEndName(SessionEnd end);
// The action as the command line names it: "poweroff", "reboot", "logoff".
const char* sessionEndWord(SessionEnd end);
// The action at an item index of the window's list; none for any other index.
std::optional<SessionEnd> sessionEndAt(int itemIndex);
