// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLoggingCategory>
#include <QString>

// "halvora.expiry", off by default: the moments at which the steps of the expiry begin and end, in
// microseconds of CLOCK_BOOTTIME, for measuring where the time between the due moment and the
// request goes.
Q_DECLARE_LOGGING_CATEGORY(lcExpiry)

// Writes "STEP MICROSECONDS" to the category when it is on.
void logExpiryStep(const char* step);
