#include "toolkit/TTimer.h"

#include <QTimer>
#include <algorithm>
#include <limits>

TTimer::TTimer(const ElapsedClock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_alarm(new QTimer(this)) {
    // One precise shot per due moment, armed afresh each time: a repeating timer would add its own
    // lateness to every period and drift.
    m_alarm->setSingleShot(true);
    m_alarm->setTimerType(Qt::PreciseTimer);
    connect(m_alarm, &QTimer::timeout, this, &TTimer::deliverDue);
    start();
}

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

    const std::int64_t due = (m_clock.elapsedMilliseconds() - m_start) / m_interval;
    const std::uint64_t period = m_period;
    // A handler that switches the timer off, or off and on again, ends the catching up.
    while (m_enabled && m_period == period && m_delivered < due) {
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
    const std::int64_t nextDue = m_start + (m_delivered + 1) * m_interval;
    return std::max<std::int64_t>(0, nextDue - m_clock.elapsedMilliseconds());
}

void TTimer::start() {
    ++m_period;
    m_start = m_clock.elapsedMilliseconds();
    m_delivered = 0;
    arm();
}

void TTimer::arm() {
    const std::int64_t wait = msUntilNextDue();
    if (wait < 0) {
        m_alarm->stop();
        return;
    }
    m_alarm->start(static_cast<int>(std::min<std::int64_t>(wait, std::numeric_limits<int>::max())));
}
