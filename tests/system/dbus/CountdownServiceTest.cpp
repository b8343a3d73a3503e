// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/dbus/CountdownService.h"

#include "system/dbus/CountdownBusNames.h"
#include "tests/support/FakeClock.h"
#include "tests/system/dbus/TestBus.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// 2027-01-02 23:00:00
const TDateTime Now = dateValue(2027, 1, 2) + 23 * OneHour;

// The name under which the tests expect the service on the bus: it ends in this process's id, and
// both the wait in SetUp and the dbus-send calls rely on it.
QString ownName() {
    return CountdownBus::ServicePrefix + QString::number(QCoreApplication::applicationPid());
}

// A countdown offered on a bus that any user may connect to, its Cancel counted.
class CountdownServiceTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_bus.failure().isEmpty()) << m_bus.failure().toStdString();
        // Plays the program's part when a cancel is requested: it counts the request and ends the
        // countdown at once, so that a second Cancel finds nothing counting.
        QObject::connect(&m_service, &CountdownService::cancelRequested, &m_service, [this] {
            ++m_cancels;
            m_service.countdownEnded();
        });
        // Without this wait, dbus-send could address a name that nobody owns yet.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return m_bus.connection().interface()->isServiceRegistered(ownName()); },
            10000))
            << "the instance's name on the bus";
    }

    // dbus-send as the user `uid`: Cancel, answered or refused; its output and exit status.
    std::pair<int, QString> cancelAs(uid_t uid) {
        QProcess client;
        // dbus-send prints an error reply on standard error, so merging the channels lets one text
        // hold either the answer or the error's name.
        client.setProcessChannelMode(QProcess::MergedChannels);
        // setpriv takes on the user and group and then runs dbus-send in its place, so the bus
        // sees `uid` as the caller and the exit status is dbus-send's own.
        client.start(QStringLiteral("setpriv"),
                     {QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(uid),
                      QStringLiteral("--clear-groups"), QStringLiteral("--"),
                      QStringLiteral("dbus-send"), QStringLiteral("--bus=") + m_bus.address(),
                      QStringLiteral("--print-reply"), QStringLiteral("--dest=") + ownName(),
                      CountdownBus::Path, CountdownBus::Interface + QStringLiteral(".Cancel")});
        // The service answers from this thread's event loop, which must run meanwhile.
        EXPECT_TRUE(QTest::qWaitFor([&] { return client.state() == QProcess::NotRunning; }, 10000));
        return {client.exitCode(), QString::fromUtf8(client.readAll())};
    }

    // The order matters: the service is built from the bus connection and the clock, and so is
    // destroyed before them.
    TestBus m_bus{QStringLiteral("any-user"), QStringLiteral(HALVORA_ANY_USER_BUS_CONFIG)};
    FakeClock m_clock{Now};
    CountdownService m_service{m_bus.connection(), m_clock};
    int m_cancels = 0;
};

TEST_F(CountdownServiceTest, AnotherUserIsRefusedAndTheCountdownRunsOn) {
    if (::getuid() != 0) {
        GTEST_SKIP() << "calling as another user needs root";
    }
    m_service.countdownStarted("PowerOff", Now + 30 * OneMinute);
    // The test runs as root from here on, so this id is certain to be another user's.
    const auto [status, output] = cancelAs(65534);
    EXPECT_NE(status, 0);
    EXPECT_TRUE(output.contains(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied")))
        << output.toStdString();
    // Had the request got through, the handler in SetUp would have counted it and ended the
    // countdown.
    EXPECT_EQ(m_cancels, 0);
    EXPECT_TRUE(m_service.counting());
}

TEST_F(CountdownServiceTest, ThisUserCancelsOnceAndThenFindsNothingCounting) {
    m_service.countdownStarted("PowerOff", Now + 30 * OneMinute);
    // One second into the half hour, 1800 - 1 = 1799 seconds are left, while the moment stays at
    // 23:00 plus 30 minutes, 23:30:00.
    m_service.countdownTicked("PowerOff", 30 * OneMinute - OneSecond);
    EXPECT_EQ(m_service.moment(), QStringLiteral("2027-01-02 23:30:00"));
    EXPECT_EQ(m_service.secondsLeft(), 1799);
    const auto [status, output] = cancelAs(::getuid());
    EXPECT_EQ(status, 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("boolean true"))) << output.toStdString();
    // The first call's handler has already ended the countdown, so this one is answered with false
    // and the count of cancels stays at 1.
    const auto [again, secondOutput] = cancelAs(::getuid());
    EXPECT_TRUE(secondOutput.contains(QStringLiteral("boolean false")))
        << secondOutput.toStdString();
    EXPECT_EQ(m_cancels, 1);
    EXPECT_FALSE(m_service.counting());
    EXPECT_EQ(m_service.moment(), QString());
}

} // namespace
