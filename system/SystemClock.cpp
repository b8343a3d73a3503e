/*
 * Reads the machine's clocks with clock_gettime: the wall clock as local calendar fields, the
 * boot-time clock as one running count.
 */
#include "system/SystemClock.h"

#include "system/BootTimeAlarm.h"

#include <ctime>

TDateTime SystemClock::now() const {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // tm counts years from 1900 and months from 0: tm_year 125 with tm_mon 0 gives 2025 and 1.
    return dateTimeValue({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                          local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 1000000)});
}

std::int64_t BootTimeClock::elapsedMilliseconds() const {
    return elapsedNanoseconds() / 1000000;
}

std::int64_t BootTimeClock::elapsedNanoseconds() const {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::unique_ptr<ElapsedAlarm> BootTimeClock::alarm(std::function<void()> ring) const {
    return BootTimeAlarm::create(std::move(ring));
}
