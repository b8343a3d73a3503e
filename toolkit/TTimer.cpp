// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "toolkit/TTimer.h"

#include "toolkit/TimerLog.h"

#include <QTimer>
#include <algorithm>
#include <limits>

namespace {

constexpr std::int64_t NanosecondsPerMillisecond = 1000000;

} // namespace

TTimer::TTimer(const ElapsedClock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_clockAlarm(clock.alarm([this] { deliverDue(); })) {
    if (!m_clockAlarm) {
        // One precise shot per due moment, armed afresh each time: a repeating timer would add
        // its own lateness to every period and drift.
        m_alarm = new QTimer(this);
        m_alarm->setSingleShot(true);
        m_alarm->setTimerType(Qt::PreciseTimer);
        connect(m_alarm, &QTimer::timeout, this, &TTimer::deliverDue);
    }
    start();
}

TTimer::~TTimer() = default;

void TTimer::setInterval(int interval) {
    if (interval == m_interval) {
        return;
    }
    m_interval = interval;
    if (m_enabled) {
        start();
    }
}

void TTimer::setEnabled(bool enabled) {
    if (enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    if (enabled) {
        start();
    } else if (m_clockAlarm) {
        m_clockAlarm->stop();
    } else {
        m_alarm->stop();
    }
}

void TTimer::deliverDue() {
    if (!m_enabled || m_interval <= 0) {
        return;
    }
    // The alarm is armed again however OnTimer ends, by returning or by throwing.
    struct Rearm {
        TTimer* timer;
        ~Rearm() { timer->arm(); }
    } rearm{this};

    const std::int64_t now = m_clock.elapsedNanoseconds();
    // Whole intervals since the start, rounded down. At an interval of 100 ms, waking at 350 ms
    // gives 3: with one call already made, two follow and the next is armed for 400 ms.
    const std::int64_t due = (now - m_start) / intervalNanoseconds();
    if (m_delivered < due && lcTimer().isDebugEnabled()) {
        qCDebug(lcTimer).noquote().nospace()
            << "tick " << objectName() << " due " << nextDue() / 1000 << " woke " << now / 1000
            << " late " << (now - nextDue()) / 1000 << " us";
    }
    // start() raises m_period and zeroes m_delivered while due still counts from the old start;
    // without this copy to compare, a restarted timer would at once repeat the old run's calls.
    const std::uint64_t period = m_period;
    // A handler that switches the timer off, or off and on again, ends the catching up.
    while (m_enabled && m_period == period && m_delivered < due) {
        // Counted before the call, so a tick whose handler throws is not delivered again.
        ++m_delivered;
        if (OnTimer) {
            OnTimer();
        }
    }
}

std::int64_t TTimer::msUntilNextDue() const {
    if (!m_enabled || m_interval <= 0) {
        return -1;
    }
    const std::int64_t wait = std::max<std::int64_t>(0, nextDue() - m_clock.elapsedNanoseconds());
    // Rounded up so that the wait does not end before the due moment: 2,500,000 ns become 3 ms.
    return (wait + NanosecondsPerMillisecond - 1) / NanosecondsPerMillisecond;
}

void TTimer::start() {
    ++m_period;
    m_start = m_clock.elapsedNanoseconds();
    m_delivered = 0;
    arm();
}

void TTimer::arm() {
    const std::int64_t wait = msUntilNextDue();
    if (m_clockAlarm) {
        if (wait < 0)
            m_clockAlarm->stop();
        else
            m_clockAlarm->ringAt(nextDue());
        return;
    }
    if (wait < 0) {
        m_alarm->stop();
        return;
    }
    m_alarm->start(static_cast<int>(std::min<std::int64_t>(wait, std::numeric_limits<int>::max())));
}

std::int64_t TTimer::nextDue() const {
    return m_start + (m_delivered + 1) * intervalNanoseconds();
}

std::int64_t TTimer::intervalNanoseconds() const {
    // Widened before multiplying: 3000 ms in nanoseconds already overflows 32 bits.
    return std::int64_t{m_interval} * NanosecondsPerMillisecond;
}
