/*
 * Writes a step name with the boot-time clock in whole microseconds: 1234567 ns appears as 1234.
 */
#include "system/ExpiryLog.h"

#include "system/SystemClock.h"

Q_LOGGING_CATEGORY(lcExpiry, "halvora.expiry", QtInfoMsg)

void logExpiryStep(const char* step) {
    if (lcExpiry().isDebugEnabled())
        qCDebug(lcExpiry).nospace() << step << " " << BootTimeClock().elapsedNanoseconds() / 1000;
}
