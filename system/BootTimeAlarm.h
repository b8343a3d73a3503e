// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/ElapsedClock.h"

#include <QObject>
#include <functional>

class QSocketNotifier;

// An alarm on CLOCK_BOOTTIME: a timer file descriptor set to an absolute moment and watched by the
// event loop. The kernel wakes the loop at the moment itself, where the loop's own timers round
// up to the next millisecond and add the poll's slack; and a moment that passes while the machine
// is suspended rings as soon as it wakes.
class BootTimeAlarm : public QObject, public ElapsedAlarm {
    Q_OBJECT

public:
    // nullptr when the kernel gives no timer descriptor.
    static std::unique_ptr<BootTimeAlarm> create(std::function<void()> ring);
    ~BootTimeAlarm() override;

    void ringAt(std::int64_t elapsedNanoseconds) override;
    void stop() override;

private:
    BootTimeAlarm(int descriptor, std::function<void()> ring);
    void rang();

    int m_descriptor;
    QSocketNotifier* m_notifier;
    std::function<void()> m_ring;
};
