// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/ExpiryLog.h"

#include "system/SystemClock.h"

Q_LOGGING_CATEGORY(lcExpiry, "halvora.expiry", QtInfoMsg)

void logExpiryStep(const char* step) {
    if (lcExpiry().isDebugEnabled())
        qCDebug(lcExpiry).nospace() << step << " " << BootTimeClock().elapsedNanoseconds() / 1000;
}
