// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/DateTime.h"
#include "core/PickerModel.h"

#include <QDateTime>
#include <QWidget>

class QCalendarWidget;
class QCheckBox;
class QDateTimeEdit;
class QToolButton;

// A date-time picker over the picker value model. dtkDate: in one frame an optional check box, the
// date in the long regional format, drawn narrower where the width needs it, and the arrow of a
// drop-down month calendar; dtkTime: the time as hh:mm:ss with up-down buttons. Every day from
// 1601-01-01 to 9999-12-31. The program writes through the model (or the pass-throughs below) and
// raises no event; only what the user does reaches the model's user actions, and through them
// OnChange and OnCloseUp (the model's). Pickers take neither the wheel nor the focus from it: wheel
// events pass on to the parent.
class TDateTimePicker : public QWidget, public PickerDisplay {
    Q_OBJECT
    // Stored properties by the names that the settings file uses; Date and Time are one value.
    Q_PROPERTY(double Date READ Date WRITE setDate)
    Q_PROPERTY(double Time READ Time WRITE setTime)
    Q_PROPERTY(bool Checked READ Checked WRITE setChecked)

public:
    TDateTimePicker(TDateTimeKind kind, bool showCheckbox, TDateTime initial,
                    QWidget* parent = nullptr);
    ~TDateTimePicker() override;

    DateTimePickerModel& model() { return m_model; }
    const DateTimePickerModel& model() const { return m_model; }

    TDateTime Date() const { return m_model.Date(); }
    void setDate(TDateTime value) { m_model.setDate(value); }
    TDateTime Time() const { return m_model.Time(); }
    void setTime(TDateTime value) { m_model.setTime(value); }
    bool Checked() const { return m_model.Checked(); }
    void setChecked(bool checked) { m_model.setChecked(checked); }

    void showValue(TDateTime value) override;
    void showChecked(bool checked) override;

    // The drop-down calendar, for a dtkDate picker once it has been opened; null before and for
    // dtkTime.
    QCalendarWidget* calendar() const { return m_calendar; }
    bool calendarShowing() const;
    void openCalendar();
    void closeCalendar();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void editChanged(const QDateTime& shown);
    void checkBoxClicked(bool checked);
    void createCalendar();
    void calendarSelected();
    void calendarClicked(const QDate& day);
    void pickDay(const QDate& day);
    void arrange();
    void fitDateTextBeforeItIsPainted();
    void fitDateText();

    DateTimePickerModel m_model;
    QCheckBox* m_checkBox = nullptr;
    QDateTimeEdit* m_edit = nullptr;
    QToolButton* m_dropDown = nullptr;
    QWidget* m_popup = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    QDateTime m_lastShown;
    QDate m_lastPicked;
    bool m_fitPosted = false;
};
