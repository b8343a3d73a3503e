// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/dbus/SystemSleepWatch.h"

#include <QString>
#include <ctime>

namespace {

// Reads the kernel's clocks in milliseconds and keeps what logind's signal last said about a
// coming sleep. The time slept comes from the clocks alone and needs no signal. The slot runs only
// when Qt delivers the signal.
std::int64_t milliseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

SystemSleepWatch::SystemSleepWatch(const QDBusConnection& systemBus, QObject* parent)
    : QObject(parent) {
    // Qt DBus connects a bus signal only to a slot named by its signature.
    QDBusConnection(systemBus).connect(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
        SLOT(prepareForSleep(bool)));
}

std::int64_t SystemSleepWatch::elapsedMilliseconds() const {
    return milliseconds(CLOCK_BOOTTIME);
}

std::int64_t SystemSleepWatch::asleepMilliseconds() const {
    return milliseconds(CLOCK_BOOTTIME) - milliseconds(CLOCK_MONOTONIC);
}

void SystemSleepWatch::prepareForSleep(bool start) {
    if (start) {
        ++m_announcedSleeps;
    }
    // PrepareForSleep(false) on waking clears this, but the count stays, so a sleep that came and
    // went between two looks still shows.
    m_sleepAnnounced = start;
}
