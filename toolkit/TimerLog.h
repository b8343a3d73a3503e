// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLoggingCategory>

// "halvora.timer", off by default: each delivery of a timer with its due moment and its lateness,
// in microseconds of the timer's clock, for measuring how close to the moment it wakes.
Q_DECLARE_LOGGING_CATEGORY(lcTimer)
