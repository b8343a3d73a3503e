// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/CountdownController.h"

#include "core/Exceptions.h"
#include "core/NumberTexts.h"

#include <algorithm>

namespace {

// Throws for an index outside the list, including -1, where actionName() returns an empty text.
const std::string& itemAt(const std::vector<std::string>& items, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        throw EListError("List index out of bounds (" + decimalText(index) + ")");
    return items[static_cast<std::size_t>(index)];
}

// Less than this grows between two readings of the time asleep without any sleep.
constexpr std::int64_t SleptAtLeastMs = 500;

} // namespace

CountdownController::CountdownController(CountdownPorts ports)
    : m_ports(std::move(ports)) {
    // Taken from m_ports, since `ports` has already been moved from.
    CountdownView& view = m_ports.view;
    m_ports.timers.setEnabled(TimerName::TimerTL, false);
    view.picker(PickerName::DatePicker).setDate(m_ports.clock.now());
    view.picker(PickerName::TimePickerRT).setTime(m_ports.clock.now() + OneHour);
    // Any name but SpeedButtonRT selects the countdown mode.
    SpeedButtonRTClick("SpeedButtonRC");
    // The division drops fractions of a second, so the interval has to be a multiple of 1000: 1000
    // gives a step of one second, while 999 would give zero and a countdown that never falls. The
    // step is read only here, and a later change of the interval would not reach it.
    const int tickSeconds = m_ports.timers.interval(TimerName::TimerTL) / 1000;
    m_tickStep = timeValue(0, 0, static_cast<std::uint16_t>(tickSeconds), 0);
    m_ports.timers.setEnabled(TimerName::NowTimer, true);
    view.setClockCaption(clockText());
    CheckBoxOldAppClick();
}

void CountdownController::SpeedButtonRTClick(std::string_view senderName) {
    const bool realTime = senderName == "SpeedButtonRT";
    CountdownView& view = m_ports.view;
    for (ControlName control :
         {ControlName::GroupBoxRT, ControlName::DatePicker, ControlName::TimePickerRT,
          ControlName::Label1, ControlName::Label2})
        view.setEnabled(control, realTime);
    for (ControlName control :
         {ControlName::GroupBoxRC, ControlName::TimePickerRC, ControlName::Label3})
        view.setEnabled(control, !realTime);
}

void CountdownController::ButtonStartClick() {
    CountdownView& view = m_ports.view;
    m_ports.timers.setEnabled(TimerName::TimerTL, false);
    if (view.isDown(SpeedButtonName::SpeedButtonRC)) {
        DateTimePickerModel& duration = view.picker(PickerName::TimePickerRC);
        duration.setDate(1.0);
        const TDateTime t = duration.Time();
        m_onTheWallClock = false;
        m_timeLeft = (t - 1.0) + m_tickStep;
    }
    if (view.isDown(SpeedButtonName::SpeedButtonRT)) {
        DateTimePickerModel& moment = view.picker(PickerName::TimePickerRT);
        moment.setDate(m_ports.clock.now());
        DateTimePickerModel& day = view.picker(PickerName::DatePicker);
        if (day.Checked())
            moment.setDate(day.Date());
        const TDateTime t = moment.Time();
        m_moment = t;
        m_onTheWallClock = true;
        m_timeLeft = m_ports.clock.untilLocal(t) + m_tickStep;
    }
    if (m_timeLeft > m_tickStep) {
        view.setFormCaption("Timer Started ...");
        view.setEnabled(ControlName::ButtonStart, false);
        view.setEnabled(ControlName::ButtonCancel, true);
        view.setTimeLeftColor(clBlue);
        resetSleepWatch();
        if (m_ports.listener)
            m_ports.listener->countdownStarted(actionName(), momentOfTheAction());
        TimerTLTimer();
        m_ports.timers.setEnabled(TimerName::TimerTL, true);
    } else {
        m_ports.beep.beep();
    }
}

void CountdownController::TimerTLTimer() {
    CountdownView& view = m_ports.view;
    // Acting at the wake would end the session under the hands of a user who has just opened the
    // machine: the action gets a minute from the wake instead, and the timer a fresh period from
    // the wake, which ends its catching up on the ticks slept through.
    const bool moved = momentPassedAsleep();
    if (moved) {
        m_timeLeft = OneMinute + m_tickStep;
        m_onTheWallClock = false;
        m_ports.timers.setEnabled(TimerName::TimerTL, false);
        m_ports.timers.setEnabled(TimerName::TimerTL, true);
    }
    m_ports.timers.setEnabled(TimerName::NowTimer, false);
    view.setClockCaption(clockText());
    // A clock time is kept by the wall clock, whatever it did since the previous tick: set forward
    // or back, or through a change of the time zone or its daylight-saving time. A wall clock set
    // forward past the moment leaves no time.
    if (m_onTheWallClock)
        m_timeLeft = std::max(0.0, m_ports.clock.untilLocal(m_moment));
    else
        m_timeLeft = m_timeLeft - m_tickStep;
    m_daysLeft = wholeDays(m_timeLeft);
    if (m_daysLeft > 0)
        view.setTimeLeftCaption(decimalText(m_daysLeft) + " days,  " +
                                longTimeText(m_timeLeft, m_ports.settings));
    else
        view.setTimeLeftCaption(longTimeText(m_timeLeft, m_ports.settings));
    if (m_ports.listener) {
        if (moved)
            m_ports.listener->countdownMovedAfterSleep(actionName(), m_timeLeft);
        else
            m_ports.listener->countdownTicked(actionName(), m_timeLeft);
    }
    if (m_timeLeft > m_tickStep) {
        if (m_timeLeft - m_tickStep <= m_tickStep && view.closeOldAppChecked() &&
            !view.appEditText().empty())
            m_ports.closer.prepareForExpiry();
        return;
    }
    expire();
}

bool CountdownController::momentPassedAsleep() {
    if (!m_ports.sleep)
        return false;
    const std::int64_t lastElapsed = m_lastTickElapsed;
    const std::int64_t lastAsleep = m_lastTickAsleep;
    const std::uint64_t lastSleeps = m_lastTickSleeps;
    resetSleepWatch();
    // A tick between the announcement and the sleep has already seen the count change.
    const bool slept = m_lastTickAsleep - lastAsleep >= SleptAtLeastMs ||
                       m_lastTickSleeps != lastSleeps || m_ports.sleep->sleepAnnounced();
    const std::int64_t sinceLastTick = m_lastTickElapsed - lastElapsed;
    // A tick that missed none came on time, whatever was announced meanwhile.
    if (!slept || sinceLastTick < 2 * std::int64_t{m_ports.timers.interval(TimerName::TimerTL)})
        return false;
    // The moment passed: by the wall clock for a clock time, else the time left that the previous
    // tick showed ran out; the wake came after it.
    if (m_onTheWallClock)
        return m_ports.clock.untilLocal(m_moment) <= 0.0;
    return m_timeLeft -
               static_cast<double>(sinceLastTick) / static_cast<double>(MillisecondsPerDay) <=
           0.0;
}

void CountdownController::resetSleepWatch() {
    if (!m_ports.sleep)
        return;
    m_lastTickElapsed = m_ports.sleep->elapsedMilliseconds();
    m_lastTickAsleep = m_ports.sleep->asleepMilliseconds();
    m_lastTickSleeps = m_ports.sleep->announcedSleeps();
}

std::string CountdownController::actionName() const {
    const std::vector<std::string> items = m_ports.view.actionItems();
    const int index = m_ports.view.actionIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        return {};
    return items[static_cast<std::size_t>(index)];
}

void CountdownController::expire() {
    CountdownView& view = m_ports.view;
    view.setTimeLeftColor(clRed);
    m_ports.timers.setEnabled(TimerName::TimerTL, false);
    // What accompanies the countdown ends with it, once the power request has gone out: nothing
    // around the window may stand between the moment and the request. A step that fails ends the
    // countdown too (the caption of no action chosen, a request refused at once).
    try {
        view.setEnabled(ControlName::ButtonCancel, false);
        view.setEnabled(ControlName::ButtonStart, true);
        view.setFormCaption(itemAt(view.actionItems(), view.actionIndex()));
        if (view.closeOldAppChecked() && !view.appEditText().empty())
            m_ports.closer.CloseOldApp(view.appEditText());
        m_ports.power.perform(view.actionIndex());
    } catch (...) {
        endAccompaniment();
        throw;
    }
    endAccompaniment();
}

void CountdownController::endAccompaniment() {
    if (m_ports.listener)
        m_ports.listener->countdownEnded();
}

TDateTime CountdownController::momentOfTheAction() const {
    if (m_onTheWallClock)
        return m_ports.clock.localAt(m_ports.clock.instantOf(m_moment));
    return m_ports.clock.localAfter(m_timeLeft - m_tickStep);
}

void CountdownController::ButtonCancelClick() {
    CountdownView& view = m_ports.view;
    if (view.isEnabled(ControlName::ButtonStart))
        view.setFormCaption(m_ports.applicationTitle);
    else
        view.setFormCaption("Timer canceled.");
    m_ports.timers.setEnabled(TimerName::TimerTL, false);
    m_ports.timers.setEnabled(TimerName::NowTimer, true);
    view.setEnabled(ControlName::ButtonStart, true);
    view.setTimeLeftColor(clWindowText);
    endAccompaniment();
}

void CountdownController::TimeZoneChanged() {
    if (m_ports.timers.isEnabled(TimerName::TimerTL) ||
        m_ports.timers.isEnabled(TimerName::NowTimer))
        m_ports.view.setClockCaption(clockText());
}

void CountdownController::NowTimerTimer() {
    // The countdown's tick has already written the clock caption.
    if (m_ports.timers.isEnabled(TimerName::TimerTL))
        return;
    m_ports.view.setClockCaption(clockText());
}

void CountdownController::CheckBoxOldAppClick() {
    m_ports.view.setEnabled(ControlName::AppEdit, m_ports.view.closeOldAppChecked());
}

void CountdownController::TimePickerRTChange() {
    DateTimePickerModel& picker = m_ports.view.picker(PickerName::TimePickerRT);
    const TDateTime now = m_ports.clock.now();
    // Date and time are compared together, so an early hour is kept when the picker holds a later
    // day.
    if (picker.Time() < now)
        picker.setTime(now);
}

void CountdownController::DatePickerChange() {
    DateTimePickerModel& picker = m_ports.view.picker(PickerName::DatePicker);
    const TDateTime now = m_ports.clock.now();
    if (picker.Date() < now) {
        picker.setDate(now);
        m_ports.beep.beep();
    }
    // The time picker takes over the chosen day, so that its own check against the present is made
    // for that day.
    m_ports.view.picker(PickerName::TimePickerRT).setDate(picker.Date());
}

void CountdownController::PowerActionFailed(const std::string& message) {
    // The ticks switched this timer off and expire() does not switch it on again. It has to happen
    // before the throw, or the clock would stand still.
    m_ports.timers.setEnabled(TimerName::NowTimer, true);
    throw EPowerActionError(message);
}

std::string CountdownController::clockText() const {
    return formatDateTime("hh:nn:ss", m_ports.clock.now(), m_ports.settings);
}
