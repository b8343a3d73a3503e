// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/Colors.h"
#include "tests/support/FakeTimeSource.h"
#include "tests/ui/TimerFormTest.h"
#include "toolkit/ModalBox.h"
#include "toolkit/TApplication.h"
#include "toolkit/TButton.h"
#include "toolkit/TLabel.h"
#include "toolkit/TTimer.h"

#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

namespace {

TEST_F(MovedClockTest, AFiveSecondCountdownTicksEverySecondAndEndsInOnePowerAction) {
    stepCountdownSeconds(3);
    ASSERT_EQ(shownBy("TimePickerRC")->text(), "00:00:05");
    click("ButtonStart");
    auto* timeLeft = control<TLabel>("TLText");
    EXPECT_EQ(form->windowTitle(), "Timer Started ...");
    EXPECT_EQ(timeLeft->text(), "00:00:05");
    EXPECT_EQ(timeLeft->FontColor(), clBlue);
    EXPECT_FALSE(control("ButtonStart")->isEnabled());

    // Ticks at one, two and three seconds leave 4, 3 and 2 seconds; the fourth leaves one and
    // expires.
    for (const char* left : {"00:00:04", "00:00:03", "00:00:02"}) {
        passASecond();
        EXPECT_EQ(timeLeft->text(), left);
        EXPECT_TRUE(power.calls.empty()) << "at " << left;
    }
    passASecond();
    EXPECT_EQ(power.calls, std::vector<int>{0});
    ASSERT_NE(closer, nullptr);
    EXPECT_EQ(closer->calls, std::vector<std::string>{"mixmp3"});
    EXPECT_EQ(form->windowTitle(), "PowerOff");
    EXPECT_EQ(timeLeft->FontColor(), clRed);
    EXPECT_TRUE(control("ButtonStart")->isEnabled());
    EXPECT_FALSE(control("ButtonCancel")->isEnabled());

    passASecond();
    passASecond();
    EXPECT_EQ(power.calls.size(), 1u) << "the timer stopped at the expiry";
}

// The refusal arrives as the peer's answer does: later, through the event loop. The machine is not
// going down, so the box says why and the clock runs again.
TEST_F(MovedClockTest, APowerActionThatFailsShowsItsReasonInTheErrorBoxAndTheClockRunsAgain) {
    ASSERT_EQ(shownBy("TimePickerRC")->text(), "00:00:02");
    click("ButtonStart");
    passASecond();
    passASecond();
    ASSERT_EQ(power.calls, std::vector<int>{0});
    auto* clockLabel = control<TLabel>("CurrTimeLabel");
    const QString stopped = clockLabel->text();
    QStringList shown;
    ModalBox::setAnswer([&shown](QMessageBox& box) {
        shown.append(box.windowTitle() + u'|' + box.text() + u'|' +
                     (box.icon() == QMessageBox::Critical ? QStringLiteral("stop")
                                                          : QStringLiteral("other")));
        box.accept();
    });
    // The failure comes inside a D-Bus reply's handler: no error may leave the report, and the
    // box follows once the report has returned.
    bool reportReturnedBeforeTheBox = false;
    QTimer::singleShot(0, form.get(), [this, &shown, &reportReturnedBeforeTheBox] {
        EXPECT_NO_THROW(power.fail("PowerOff was refused by systemd-logind: Access denied"));
        reportReturnedBeforeTheBox = shown.isEmpty();
    });

    ASSERT_TRUE(QTest::qWaitFor([&shown] { return !shown.isEmpty(); }, 5000));
    EXPECT_TRUE(reportReturnedBeforeTheBox);
    EXPECT_EQ(shown,
              QStringList{"Halvora|PowerOff was refused by systemd-logind: Access denied.|stop"});
    clock.advanceSeconds(5);
    passASecond();
    EXPECT_NE(clockLabel->text(), stopped) << "the clock stands still";
    EXPECT_TRUE(control("ButtonStart")->isEnabled());
    EXPECT_EQ(power.calls, std::vector<int>{0});
    EXPECT_EQ(shown.size(), 1);
}

// With the duration at zero, Start beeps once and begins nothing: the title, the button and the
// empty time-left label stay as they were.
TEST_F(TimerFormTest, ResettingTheDurationLeavesStartOnlyABeep) {
    click("SpeedButton1");
    EXPECT_EQ(shownBy("TimePickerRC")->text(), "00:00:00");
    click("ButtonStart");
    EXPECT_EQ(beep.count, 1);
    EXPECT_EQ(form->windowTitle(), "Halvora");
    EXPECT_TRUE(control("ButtonStart")->isEnabled());
    EXPECT_TRUE(control<TLabel>("TLText")->text().isEmpty());
}

TEST_F(MovedClockTest, ExitWhileCountingEndsTheProgramAndNoPowerActionFollows) {
    // As the program has it: the window is the application's main form and runs in its loop.
    form.reset();
    TTimerForm* created = nullptr;
    TApplication::instance()->CreateForm(created, portsOnTicks());
    form.reset(created);

    bool watchdogFired = false;
    QTimer::singleShot(10000, form.get(), [&watchdogFired] {
        watchdogFired = true;
        QCoreApplication::exit(1);
    });
    QTimer::singleShot(0, form.get(), [this] {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        stepCountdownSeconds(3);
        click("ButtonStart");
        passASecond();
        EXPECT_EQ(control<TLabel>("TLText")->text(), "00:00:04");
        click("ButtonClose");
    });
    TApplication::instance()->Run();

    EXPECT_FALSE(watchdogFired) << "Exit did not end the event loop";
    EXPECT_EQ(form->windowTitle(), "Timer Started ...");
    // The program's exit handling destroys the window, and the countdown with it: past the
    // countdown's end, the alarm of a timer that outlived it would ring.
    form.reset();
    EXPECT_EQ(ticks.armedAlarms(), 0);
    ticks.advance(5000);
    EXPECT_TRUE(power.calls.empty());
}

} // namespace
