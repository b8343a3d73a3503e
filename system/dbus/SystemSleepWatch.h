// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/SleepWatch.h"

#include <QDBusConnection>
#include <QObject>

// The machine's sleeps as the clocks and systemd-logind show them: CLOCK_BOOTTIME runs on while
// the machine sleeps and CLOCK_MONOTONIC does not; logind announces each sleep with
// PrepareForSleep(true) before it.
class SystemSleepWatch : public QObject, public SleepWatch {
    Q_OBJECT

public:
    explicit SystemSleepWatch(const QDBusConnection& systemBus, QObject* parent = nullptr);

    std::int64_t elapsedMilliseconds() const override;
    std::int64_t asleepMilliseconds() const override;
    std::uint64_t announcedSleeps() const override { return m_announcedSleeps; }
    bool sleepAnnounced() const override { return m_sleepAnnounced; }

private Q_SLOTS:
    void prepareForSleep(bool start);

private:
    std::uint64_t m_announcedSleeps = 0;
    bool m_sleepAnnounced = false;
};
