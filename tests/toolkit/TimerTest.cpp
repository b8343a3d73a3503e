// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/Exceptions.h"
#include "system/SystemClock.h"
#include "tests/support/FakeClock.h"
#include "tests/toolkit/ToolkitTestApp.h"
#include "toolkit/TTimer.h"

#include <QTest>
#include <QTimer>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Drives a TTimer by hand: a test moves the fake clock, calls deliverDue(), and compares the count
// in calls and the time to the next due moment with exact numbers. The period begins in the
// constructor, since setting the interval starts it, so due moments fall at multiples of 1000 ms
// until a test restarts the timer or changes its interval. Only the last two tests wait on the
// event loop: one for Qt's alarm, the other for the boot-time clock's own.
class TimerTest : public ::testing::Test {
protected:
    TimerTest() {
        timer.setInterval(1000);
        // A test that installs its own handler replaces this counter and has to count for itself.
        timer.OnTimer = [this] {
            ++calls;
        };
    }

    // The alarm is what Qt will wake the timer with.
    const QTimer& alarm() const { return *timer.findChild<QTimer*>(); }

    // Declared before the timer that is built from it and reads it after each advance; members are
    // destroyed in reverse order, so the clock outlives the timer.
    FakeElapsedClock clock;
    TTimer timer{clock};
    int calls = 0;
};

TEST_F(TimerTest, LateDeliveriesDoNotDriftOverTenThousandIntervals) {
    for (int i = 0; i < 10000; ++i) {
        // Each wake-up comes somewhat late, as on a loaded machine.
        clock.advance(timer.msUntilNextDue() + i % 23);
        // After round i the clock stands at (i + 1) * 1000 + i % 23. For i = 1 that is 2001, so
        // the next alarm is 999 ms away and the lateness is absorbed, not added up.
        timer.deliverDue();
        ASSERT_EQ(calls, i + 1);
        // The next alarm aims at the next multiple of the interval since the start, not at one
        // interval after this late wake-up.
        ASSERT_EQ(timer.msUntilNextDue(),
                  (i + 2) * std::int64_t{1000} - clock.elapsedMilliseconds());
        ASSERT_TRUE(alarm().isActive());
        ASSERT_TRUE(alarm().isSingleShot());
        ASSERT_EQ(alarm().timerType(), Qt::PreciseTimer);
        ASSERT_EQ(alarm().interval(), timer.msUntilNextDue());
    }
    // The last wake-up is 9999 % 23 = 17 ms late, so the clock reads 10000017 and the division
    // gives 10000.
    EXPECT_EQ(calls, clock.elapsedMilliseconds() / 1000);
}

struct Jump {
    std::int64_t milliseconds;
    int calls;
    std::int64_t nextDueIn;

    friend void PrintTo(const Jump& c, std::ostream* os) { *os << c.milliseconds << " ms"; }
};

class TimerJumpTest : public TimerTest, public ::testing::WithParamInterface<Jump> {};

// A moment that is exactly reached counts as due: 999 ms gives no call and 1 ms to go, 1000 ms
// gives one. After 5500 ms the moments 1000 to 5000 have passed, and 6000 is 500 ms away.
TEST_P(TimerJumpTest, CatchesUpOnceForEveryIntervalThatPassed) {
    clock.advance(GetParam().milliseconds);
    timer.deliverDue();
    EXPECT_EQ(calls, GetParam().calls);
    EXPECT_EQ(timer.msUntilNextDue(), GetParam().nextDueIn);
}

INSTANTIATE_TEST_SUITE_P(Jumps, TimerJumpTest,
                         ::testing::Values(Jump{999, 0, 1}, Jump{1000, 1, 1000}, Jump{5500, 5, 500},
                                           Jump{3600000, 3600, 1000}),
                         [](const ::testing::TestParamInfo<Jump>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // each name must be unique.
                             return "After" + std::to_string(info.param.milliseconds) + "ms";
                         });

// Five intervals are owed, so a loop that fixed its count beforehand would call five times instead
// of two.
TEST_F(TimerTest, HandlerThatSwitchesTheTimerOffEndsTheCatchingUp) {
    timer.OnTimer = [this] {
        if (++calls == 2) {
            timer.setEnabled(false);
        }
    };
    clock.advance(5000);
    timer.deliverDue();
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(alarm().isActive());
}

TEST_F(TimerTest, HandlerThatRestartsTheTimerEndsTheCatchingUpAndStartsAFreshPeriod) {
    timer.OnTimer = [this] {
        if (++calls == 2) {
            // Off must come first: switching on a timer that is already on keeps the old period,
            // and the three owed calls would still come.
            timer.setEnabled(false);
            timer.setEnabled(true);
        }
    };
    clock.advance(5000);
    timer.deliverDue();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(timer.msUntilNextDue(), 1000);
}

TEST_F(TimerTest, HandlerThatThrowsEndsTheCatchingUpAndTheTimerGoesOn) {
    timer.OnTimer = [this] {
        if (++calls == 2) {
            throw EConvertError("Invalid argument to time encode");
        }
    };
    clock.advance(5000);
    // The exception passes through deliverDue() to its caller, yet the interval whose handler
    // threw counts as delivered: 2 calls now and 3 later make 5, not 6.
    EXPECT_THROW(timer.deliverDue(), EConvertError);
    EXPECT_EQ(calls, 2);
    // The three intervals still owed are due at once.
    EXPECT_TRUE(alarm().isActive());
    // The moment at 3000 is already 2000 ms past, but the wait is reported as 0, not as a negative
    // number.
    EXPECT_EQ(timer.msUntilNextDue(), 0);
    timer.deliverDue();
    EXPECT_EQ(calls, 5);
}

// The period still runs from 0, so 600 + 400 reaches the moment at 1000; a restart at 600 would
// move it to 1600.
TEST_F(TimerTest, SwitchingOnWhileOnKeepsThePeriod) {
    clock.advance(600);
    timer.setEnabled(true);
    clock.advance(400);
    timer.deliverDue();
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerTest, SwitchingOffAndOnStartsAFreshPeriod) {
    clock.advance(600);
    timer.setEnabled(false);
    timer.setEnabled(true);
    clock.advance(400);
    timer.deliverDue();
    EXPECT_EQ(calls, 0);
    clock.advance(600);
    timer.deliverDue();
    EXPECT_EQ(calls, 1);
}

// The new period starts at 900 and ends at 1400: nothing is due at 1300, one call at 1400.
TEST_F(TimerTest, ChangingTheIntervalWhileOnStartsAFreshPeriod) {
    clock.advance(900);
    timer.setInterval(500);
    clock.advance(400);
    timer.deliverDue();
    EXPECT_EQ(calls, 0);
    clock.advance(100);
    timer.deliverDue();
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerTest, DisabledTimerNeitherFiresNorKeepsAnAlarm) {
    timer.setEnabled(false);
    clock.advance(10000);
    timer.deliverDue();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(alarm().isActive());
    // -1 means that nothing is scheduled, as distinct from 0, which means due now.
    EXPECT_EQ(timer.msUntilNextDue(), -1);
}

TEST_F(TimerTest, AlarmDeliversOnTheEventLoopAndAnErrorReachesTheErrorDisplay) {
    AnswerBoxes boxes;
    timer.setInterval(20);
    timer.OnTimer = [this] {
        ++calls;
        throw EConvertError("Invalid argument to time encode");
    };
    // Qt's alarm runs in real time, but the timer asks the fake clock what is due. Without this
    // step the wake-up would find nothing to deliver; as the clock then stands still, there is
    // exactly one call.
    clock.advance(20);
    EXPECT_TRUE(QTest::qWaitFor([this] { return calls > 0; }, 5000));
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, QStringLiteral("Invalid argument to time encode."));
    EXPECT_EQ(calls, 1);
}

// On the machine's boot-time clock the kernel's alarm wakes the timer: never before a due
// moment, once for each, on the event loop, and nothing once it is switched off.
TEST(BootTimeTimer, DeliversEachIntervalNoSoonerThanItIsDueAndStopsWhenSwitchedOff) {
    const BootTimeClock clock;
    TTimer timer(clock);
    EXPECT_EQ(timer.findChild<QTimer*>(), nullptr) << "the clock's own alarm, not Qt's timers";
    std::vector<std::int64_t> delivered;
    timer.OnTimer = [&] {
        delivered.push_back(clock.elapsedNanoseconds());
        if (delivered.size() == 5)
            timer.setEnabled(false);
    };
    // Before the period starts, which setting the interval does.
    const std::int64_t started = clock.elapsedNanoseconds();
    timer.setInterval(30);
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered.size() == 5; }, 10000));
    // Longer than three intervals, so a timer still running would add to the list.
    QTest::qWait(100);
    ASSERT_EQ(delivered.size(), 5u) << "switched off, it stays silent";
    // Only the lower bound is checked, 30 ms for the first tick up to 150 ms for the fifth,
    // because a busy machine may deliver late.
    for (std::size_t i = 0; i < delivered.size(); ++i)
        EXPECT_GE(delivered[i] - started, std::int64_t{30000000} * static_cast<std::int64_t>(i + 1))
            << "tick " << i;
}

} // namespace
