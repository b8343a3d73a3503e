// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "toolkit/TimerLog.h"

Q_LOGGING_CATEGORY(lcTimer, "halvora.timer", QtInfoMsg)
