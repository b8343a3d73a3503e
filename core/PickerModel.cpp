// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/PickerModel.h"

#include "core/Exceptions.h"

#include <cmath>

namespace {

// The whole days of one value joined with the time of day of another. Below 1899-12-30 the time of
// day counts back from the whole-day part, as the negative encoding has it.
TDateTime merge(double wholeDays, double timeOfDay) {
    // Whole days -2 and time 0.25 give -2.25, not -1.75.
    return wholeDays < 0 ? wholeDays - timeOfDay : wholeDays + timeOfDay;
}

void raiseZeroError() {
    throw EDateTimeError("You must be in ShowCheckbox mode to set to this date");
}

// Resets a flag however the scope is left.
class FlagScope {
public:
    explicit FlagScope(bool& flag)
        : m_flag(flag) {
        m_flag = true;
    }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

bool DateTimePickerModel::accepts(TDateTime value) {
    // Both bounds are exclusive, and NaN and the infinities are refused first.
    return std::isfinite(value) && value > FirstAccepted - 1.0 && value < EndOfAccepted;
}

DateTimePickerModel::DateTimePickerModel(TDateTimeKind kind, bool showCheckbox, TDateTime initial)
    : m_kind(kind)
    , m_showCheckbox(showCheckbox)
    , m_value(initial) {}

void DateTimePickerModel::setDate(TDateTime value) {
    const TDateTime merged = merge(wholeDayPart(value), timeOfDayPart(m_value));
    // Exactly 0.0 is midnight on 1899-12-30. Without a check box it is refused before anything is
    // stored.
    if (merged == 0.0) {
        if (!m_showCheckbox)
            raiseZeroError();
        m_checked = false;
        showChecked();
    }
    store(merged, true);
}

void DateTimePickerModel::setTime(TDateTime value) {
    // An unchanged time ends here: nothing is shown, ticked or thrown.
    if (timeOfDayPart(value) == timeOfDayPart(m_value))
        return;
    const TDateTime merged = merge(wholeDayPart(m_value), timeOfDayPart(value));
    if (merged == 0.0) {
        if (!m_showCheckbox)
            raiseZeroError();
        // Zero only clears the tick here; `m_value` keeps its former date and time.
        m_checked = false;
        showChecked();
        return;
    }
    store(merged, false);
}

void DateTimePickerModel::setChecked(bool checked) {
    m_checked = checked;
    if (!m_showCheckbox)
        return;
    // Storing the current value again shows it and checks its range, so ticking can throw.
    if (checked)
        store(m_value, true);
    showChecked();
}

void DateTimePickerModel::store(TDateTime merged, bool showPreviousOnRefusal) {
    // A refused value leaves `m_value` untouched. setDate asks for the old value to be shown
    // again, setTime does not.
    if (!accepts(merged)) {
        if (showPreviousOnRefusal)
            show(m_value);
        throw ECommonCalendarError("Failed to set calendar date or time");
    }
    m_value = merged;
    // During showValue a value coming back from the display is kept, but neither shown again nor
    // ticked.
    if (m_showing)
        return;
    show(merged);
    if (m_showCheckbox && !m_applyingStoredProperties) {
        m_checked = true;
        showChecked();
    }
}

void DateTimePickerModel::show(TDateTime value) {
    // A display that reports the change it is being given must not make us show again.
    if (m_display == nullptr || m_showing)
        return;
    FlagScope showing(m_showing);
    m_display->showValue(value);
}

void DateTimePickerModel::showChecked() {
    if (m_display != nullptr && m_showCheckbox)
        m_display->showChecked(m_checked);
}

void DateTimePickerModel::raise(const std::function<void()>& event) {
    if (event)
        event();
}

void DateTimePickerModel::userEdit(TDateTime shown) {
    if (m_kind == dtkDate)
        setDate(shown);
    else
        setTime(shown);
    // setTime returns early on an unchanged time, so the tick must be set here as well. If a
    // setter throws, neither this nor OnChange is reached.
    if (m_showCheckbox) {
        m_checked = true;
        showChecked();
    }
    raise(OnChange);
}

void DateTimePickerModel::userTick() {
    userEdit(m_value);
}

void DateTimePickerModel::userUntick() {
    m_checked = false;
    showChecked();
    raise(OnChange);
}

void DateTimePickerModel::userOpenCalendar() {
    // Closing without a pick then sets the same date again.
    m_lastCalendarValue = m_value;
    m_calendarOpen = true;
}

void DateTimePickerModel::userPickDay(TDateTime day) {
    // Bypasses store; the range check and the tick follow when userCloseCalendar hands the day to
    // setDate.
    m_value = merge(wholeDayPart(day), timeOfDayPart(m_value));
    m_lastCalendarValue = m_value;
    show(m_value);
    raise(OnChange);
}

void DateTimePickerModel::userCloseCalendar() {
    // Cleared first, so the calendar counts as closed even if setDate throws; OnCloseUp is then
    // not raised.
    m_calendarOpen = false;
    setDate(m_lastCalendarValue);
    raise(OnCloseUp);
}
