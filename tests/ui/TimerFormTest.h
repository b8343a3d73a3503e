// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/DateTime.h"
#include "core/TimeSettings.h"
#include "system/SystemClock.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeCountdownPorts.h"
#include "tests/support/FakeTimeSource.h"
#include "toolkit/TTimer.h"
#include "ui/TTimerForm.h"

#include <QDateTimeEdit>
#include <QPoint>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// The wall-clock moment at which every test starts: 17 May 2026, 10:20:30.
TDateTime testStart();

// The window as a first run shows it (no saved settings), wired to fakes: a wall clock the test
// sets, the default beep, the closer and the power action counted, and a settings directory of
// its own. The timers run on the machine's boot-time clock, as in the program.
class TimerFormTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The steps of SetUp; the window is shown and active afterwards.
    void failOnUnexpectedBoxes();
    void createAndShow();
    void createWindow();
    void showWindow();

    TimerFormPorts ports();

    template <typename T = QWidget> T* control(const char* name) const {
        auto* found = form->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The text field of a picker, where the user sees its value.
    QDateTimeEdit* shownBy(const char* picker) const;

    // Mouse input as the window system delivers it: to the window at a point, so that Qt finds
    // the receiver under the pointer.
    void click(const char* name) const;
    void click(const QWidget* target) const;
    void moveOver(const char* name) const;
    void moveTo(QPoint windowPoint) const;
    // The user clicks into TimePickerRC, goes to its seconds and steps them up with the Up key.
    void stepCountdownSeconds(int steps) const;

    FakeClock clock{testStart()};
    BootTimeClock elapsed;
    FakeBeep beep;
    FakePowerAction power;
    FakeAppCloser* closer = nullptr; // made and owned by the window
    TimeSettings settings;
    QTemporaryDir settingsDirectory;
    std::unique_ptr<TTimerForm> form;
};

// The window with its timers on an elapsed clock that the test moves, each woken by the clock's
// alarm as the clock passes its moment: a countdown's seconds pass at once. The timers on the
// machine's own clock are TimerTest's (toolkit); the About box's test keeps the window's there, as
// the program has them.
class MovedClockTest : public TimerFormTest {
protected:
    void SetUp() override {
        failOnUnexpectedBoxes();
        settings = TimeSettings::from(twentyFourHourItems());
        form = std::make_unique<TTimerForm>(portsOnTicks());
        showWindow();
    }

    TimerFormPorts portsOnTicks() {
        const TimerFormPorts real = ports();
        return TimerFormPorts{real.clock,
                              ticks,
                              real.beep,
                              real.power,
                              real.makeCloser,
                              real.timeSettings,
                              real.applicationTitle,
                              real.settingsDirectory,
                              real.inhibitor,
                              real.notifier,
                              real.sleep};
    }

    // A second passes, and the window's timers that are switched on are woken.
    void passASecond() { ticks.advance(1000); }

    AlarmedElapsedClock ticks;
};
