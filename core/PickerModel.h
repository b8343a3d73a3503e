// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/DateTime.h"

#include <functional>

enum TDateTimeKind { dtkDate, dtkTime };

// What a picker shows on screen. The widget implements it; the model tells it what to show.
class PickerDisplay {
public:
    virtual ~PickerDisplay() = default;
    virtual void showValue(TDateTime value) = 0;
    virtual void showChecked(bool checked) = 0;
};

// The value behind a date-time picker: one date-time value read through both Date and Time, the
// rules by which the program's writes merge into it, and the user's actions, which alone raise
// OnChange and OnCloseUp.
class DateTimePickerModel {
public:
    // The earliest and the end of the latest day the on-screen control accepts.
    static constexpr TDateTime FirstAccepted = -109205.0; // 1601-01-01 00:00
    static constexpr TDateTime EndOfAccepted = 2958466.0; // 10000-01-01 00:00, excluded
    static bool accepts(TDateTime value);

    DateTimePickerModel(TDateTimeKind kind, bool showCheckbox, TDateTime initial);

    TDateTimeKind Kind() const { return m_kind; }
    bool ShowCheckbox() const { return m_showCheckbox; }
    void setDisplay(PickerDisplay* display) { m_display = display; }

    // While the window's stored properties are applied, a store does not tick the check box.
    void beginApplyingStoredProperties() { m_applyingStoredProperties = true; }
    void endApplyingStoredProperties() { m_applyingStoredProperties = false; }

    TDateTime Date() const { return m_value; }
    TDateTime Time() const { return m_value; }
    bool Checked() const { return m_checked; }
    void setDate(TDateTime value);
    void setTime(TDateTime value);
    void setChecked(bool checked);

    bool calendarOpen() const { return m_calendarOpen; }

    // The user changed a field (typing or up-down buttons) to show `shown`.
    void userEdit(TDateTime shown);
    void userTick();
    void userUntick();
    void userOpenCalendar();
    // The user selected the day of `day` in the open calendar.
    void userPickDay(TDateTime day);
    void userCloseCalendar();

    std::function<void()> OnChange;
    std::function<void()> OnCloseUp;

private:
    void store(TDateTime merged, bool showPreviousOnRefusal);
    void show(TDateTime value);
    void showChecked();
    void raise(const std::function<void()>& event);

    TDateTimeKind m_kind;
    bool m_showCheckbox;
    TDateTime m_value;
    bool m_checked = true;
    bool m_applyingStoredProperties = false;
    bool m_showing = false;
    bool m_calendarOpen = false;
    TDateTime m_lastCalendarValue = 0.0;
    PickerDisplay* m_display = nullptr;
};
