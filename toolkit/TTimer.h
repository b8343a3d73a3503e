// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/ElapsedClock.h"
#include "toolkit/Events.h"

#include <QObject>
#include <cstdint>
#include <memory>

class QTimer;

// OnTimer once per Interval while Enabled, on the user-interface thread, scheduled against the
// moment it was switched on so that it does not drift. After a late delivery or a suspend of the
// machine it calls OnTimer once for each interval that has passed on `clock`; if a call disables
// the timer or throws, the calls stop there (an error goes on to the application's display). The
// clock's own alarm wakes it where the clock has one, else a precise Qt timer.
class TTimer : public QObject {
    Q_OBJECT

public:
    explicit TTimer(const ElapsedClock& clock, QObject* parent = nullptr);
    ~TTimer() override;

    // Milliseconds; changing it while enabled starts a fresh period.
    int Interval() const { return m_interval; }
    void setInterval(int interval);

    // Setting the value it has changes nothing; switching it on starts a fresh period.
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    TNotifyEvent OnTimer;

    // Calls OnTimer for every interval that has passed and arms the alarm for the next one. The
    // alarm calls it; a test that moves the clock calls it in the alarm's place.
    void deliverDue();
    // Milliseconds from now until the next due moment, rounded up, as the alarm is armed; -1 when
    // disabled.
    std::int64_t msUntilNextDue() const;

private:
    void start();
    void arm();
    // On the clock, in nanoseconds.
    std::int64_t nextDue() const;
    std::int64_t intervalNanoseconds() const;

    const ElapsedClock& m_clock;
    std::unique_ptr<ElapsedAlarm> m_clockAlarm;
    QTimer* m_alarm = nullptr; // where the clock has no alarm of its own
    int m_interval = 1000;
    bool m_enabled = true;
    std::int64_t m_start = 0; // nanoseconds on the clock
    std::int64_t m_delivered = 0;
    std::uint64_t m_period = 0; // counts the periods started, so that a restart is noticed
};
