// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/BootTimeAlarm.h"

#include <QSocketNotifier>
#include <algorithm>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

constexpr std::int64_t NanosecondsPerSecond = 1000000000;

void setTimer(int descriptor, std::int64_t elapsedNanoseconds) {
    // The interval stays zero, so the timer expires once and does not repeat.
    itimerspec moment{};
    // 2500000000 splits into 2 seconds and 500000000 nanoseconds, as tv_nsec must stay below one
    // second.
    moment.it_value.tv_sec = static_cast<time_t>(elapsedNanoseconds / NanosecondsPerSecond);
    moment.it_value.tv_nsec = static_cast<long>(elapsedNanoseconds % NanosecondsPerSecond);
    // The moment is absolute, so one already past expires at once.
    timerfd_settime(descriptor, TFD_TIMER_ABSTIME, &moment, nullptr);
}

} // namespace

std::unique_ptr<BootTimeAlarm> BootTimeAlarm::create(std::function<void()> ring) {
    const int descriptor = timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    // Callers must allow for null when the kernel gives no such timer.
    if (descriptor < 0)
        return nullptr;
    return std::unique_ptr<BootTimeAlarm>(new BootTimeAlarm(descriptor, std::move(ring)));
}

BootTimeAlarm::BootTimeAlarm(int descriptor, std::function<void()> ring)
    : m_descriptor(descriptor)
    , m_notifier(new QSocketNotifier(descriptor, QSocketNotifier::Read, this))
    , m_ring(std::move(ring)) {
    connect(m_notifier, &QSocketNotifier::activated, this, &BootTimeAlarm::rang);
}

BootTimeAlarm::~BootTimeAlarm() {
    // Goes before the close, so the notifier never watches a descriptor number that is closed or
    // reused.
    delete m_notifier;
    close(m_descriptor);
}

void BootTimeAlarm::ringAt(std::int64_t elapsedNanoseconds) {
    // A moment of zero would disarm the timer; the first nanosecond has passed long ago as well.
    setTimer(m_descriptor, std::max<std::int64_t>(elapsedNanoseconds, 1));
}

void BootTimeAlarm::stop() {
    setTimer(m_descriptor, 0);
}

void BootTimeAlarm::rang() {
    // Reading the count of expiries disarms the descriptor until it is set again.
    std::uint64_t expiries = 0;
    // Setting or stopping the timer clears an expiry not yet read. A notification already under
    // way then finds nothing, and the non-blocking read fails instead of ringing.
    if (read(m_descriptor, &expiries, sizeof expiries) != sizeof expiries)
        return;
    m_ring();
}
