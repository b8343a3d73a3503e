// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/dbus/LogindInhibitor.h"

#include "tests/support/StderrCapture.h"
#include "tests/system/dbus/MockControl.h"
#include "tests/system/dbus/MockPeer.h"
#include "tests/system/dbus/TestBus.h"
#include "tests/system/dbus/TestPeers.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Runs a LogindInhibitor against a mock logind on a private system bus and compares the locks that
// the mock lists with the one expected. Stopping and starting the mock stands for a restart of
// logind, so a lock can be lost, taken again or given up in between. The tests poll with the event
// loop running, since the inhibitor hears of owners and answers through it. The refusal tests put
// a raising Inhibit in place of the template's and check what reaches stderr.
constexpr int waitMs = 10000;

using Locks = std::vector<std::string>;

// Whole lists are compared, so a lock taken twice fails the comparison just as a missing one does.
const Locks TheLock{"sleep:idle Halvora \"PowerOff at 23:30\" block"};

// What the running logind lists, each lock as "what who \"why\" mode".
Locks listedLocks(const QDBusConnection& bus) {
    const QDBusMessage answer = bus.call(QDBusMessage::createMethodCall(
        logindManager.service, logindManager.path, QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("ListInhibitors")));
    Locks locks;
    // An error gives an empty list, so a logind that is away looks like one without locks. A check
    // for no locks means something only while the mock is serving.
    if (answer.type() != QDBusMessage::ReplyMessage) {
        return locks;
    }
    const auto list = answer.arguments().value(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString what, who, why, mode;
        quint32 uid = 0, pid = 0;
        list.beginStructure();
        // The order follows the structure on the wire. The process number differs from run to run,
        // so uid and pid stay out of the text compared.
        list >> what >> who >> why >> mode >> uid >> pid;
        list.endStructure();
        locks.push_back(QStringLiteral("%1 %2 \"%3\" %4").arg(what, who, why, mode).toStdString());
    }
    list.endArray();
    return locks;
}

// logind's mock on a system bus of the test's own, which the test stops and starts again as a
// restart of logind would.
class LogindRestarts : public testing::Test {
protected:
    void startLogind() {
        // The new peer is built before the assignment destroys an old one, so a restart has to go
        // through stopLogind() first.
        m_logind = std::make_unique<MockPeer>(
            m_bus, BusRole::System, logindManager.service,
            QStringList{QStringLiteral("--template"), QStringLiteral("logind")});
        // A failed ASSERT leaves only this helper, which is why the tests call it inside
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(m_logind->waitUntilServing()) << m_logind->failure().toStdString();
    }
    void stopLogind() {
        m_logind.reset();
        // The bus is asked until the name has no owner, so that the next startLogind() cannot
        // mistake the old owner for the new one.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !bus().interface()->isServiceRegistered(logindManager.service).value(); },
            waitMs));
    }
    // Once the inhibitor has heard of every change of owner so far and sent what it sends then.
    void settle() {
        // The bus sends its messages in order, so its answer to this ping arrives behind the owner
        // changes it announced earlier.
        EXPECT_TRUE(roundTrip(bus(), QStringLiteral("org.freedesktop.DBus")));
        // Handlers still queued run here, so that the calls they make go out ahead of the ping to
        // logind below.
        QCoreApplication::processEvents();
        if (m_logind) {
            EXPECT_TRUE(roundTrip(bus(), logindManager.service));
        }
    }
    bool waitForLocks(const Locks& locks) {
        return QTest::qWaitFor([&] { return listedLocks(bus()) == locks; }, waitMs);
    }
    QDBusConnection bus() const { return m_bus.connection(); }

    // Declared before the peer, so destroyed after it: the mock still has its bus while it is
    // being stopped. The inhibitor is local to each test and goes before both.
    TestBus m_bus{QStringLiteral("restarting-logind")};
    std::unique_ptr<MockPeer> m_logind;
    StderrCapture m_stderr;
};

TEST_F(LogindRestarts, TheLockHeldIsTakenAgainFromTheNewLogind) {
    ASSERT_NO_FATAL_FAILURE(startLogind());
    LogindInhibitor inhibitor(bus());
    inhibitor.hold("PowerOff at 23:30");
    ASSERT_TRUE(waitForLocks(TheLock)) << testing::PrintToString(listedLocks(bus()));

    // A new logind knows no lock of the old one.
    ASSERT_NO_FATAL_FAILURE(stopLogind());
    ASSERT_NO_FATAL_FAILURE(startLogind());
    EXPECT_TRUE(waitForLocks(TheLock)) << testing::PrintToString(listedLocks(bus()));
    // logind lists the lock before its answer has reached the inhibitor, so holding() may turn
    // true a little later than the list.
    EXPECT_TRUE(QTest::qWaitFor([&] { return inhibitor.holding(); }, waitMs));
    // The wait above ends at the first match and would miss a second lock taken just afterwards;
    // settling first lets one show up as a second entry.
    settle();
    EXPECT_EQ(listedLocks(bus()), TheLock) << "taken once";

    inhibitor.release();
    EXPECT_TRUE(waitForLocks({})) << "the new lock goes with the release";
}

TEST_F(LogindRestarts, ALockReleasedWhileLogindWasAwayIsNotTakenAgain) {
    ASSERT_NO_FATAL_FAILURE(startLogind());
    LogindInhibitor inhibitor(bus());
    inhibitor.hold("PowerOff at 23:30");
    ASSERT_TRUE(waitForLocks(TheLock));

    ASSERT_NO_FATAL_FAILURE(stopLogind());
    // Lets the inhibitor hear that logind has gone, so that release() comes when it holds nothing.
    settle();
    EXPECT_FALSE(inhibitor.holding()) << "the old lock went with its logind";
    inhibitor.release();
    ASSERT_NO_FATAL_FAILURE(startLogind());
    settle();

    // The new mock starts with a log of its own, and a lock taken and dropped at once would show
    // here though not in the list. The log is read before listedLocks() makes a call of its own.
    EXPECT_EQ(mockCalls(bus(), logindManager), QStringList{});
    EXPECT_EQ(listedLocks(bus()), Locks{});
    EXPECT_FALSE(inhibitor.holding());
}

// No logind at the countdown's start: the line says so, and the lock comes with logind.
TEST_F(LogindRestarts, ALogindThatComesAfterTheHoldGivesTheLock) {
    LogindInhibitor inhibitor(bus());
    inhibitor.hold("PowerOff at 23:30");
    // Waiting for the line before logind starts proves that the first attempt had failed, so the
    // lock seen later comes from another one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_stderr.text().empty(); }, waitMs));
    // rfind() from position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(m_stderr.text().rfind("halvora: no inhibitor lock from systemd-logind", 0), 0u)
        << m_stderr.text();

    ASSERT_NO_FATAL_FAILURE(startLogind());
    EXPECT_TRUE(waitForLocks(TheLock)) << testing::PrintToString(listedLocks(bus()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return inhibitor.holding(); }, waitMs));
}

struct RefusalCase {
    const char* name;
    std::string message; // Python source of the refusal's text
    std::string shown;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedLocks : public LogindRestarts, public testing::WithParamInterface<RefusalCase> {};

// logind's refusal makes one short line, whatever its text holds.
TEST_P(RefusedLocks, AreOneReadableLine) {
    ASSERT_NO_FATAL_FAILURE(startLogind());
    // Needs a running mock to change, and has to come before hold(), or the template's own Inhibit
    // would grant the lock.
    const QString failure = addMockMethod(
        bus(), logindManager, QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("Inhibit"), QStringLiteral("ssss"), QStringLiteral("h"),
        QStringLiteral("raise dbus.exceptions.DBusException(%1, name='org.freedesktop.DBus.Error."
                       "AccessDenied')")
            .arg(QString::fromStdString(GetParam().message)));
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    LogindInhibitor inhibitor(bus());
    inhibitor.hold("PowerOff at 23:30");

    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_stderr.text().empty(); }, waitMs));
    EXPECT_EQ(m_stderr.text(), "halvora: no inhibitor lock from systemd-logind, the machine may "
                               "sleep during the countdown: org.freedesktop.DBus.Error."
                               "AccessDenied: " +
                                   GetParam().shown + "\n");
    EXPECT_FALSE(inhibitor.holding());
}

// Long keeps 80 of 5007 characters, "Denied " being 7 and the x's 73, then adds the ellipsis. In
// ControlCharacters Python turns \x1b into one escape byte, while the text expected on stderr has
// the four visible characters.
INSTANTIATE_TEST_SUITE_P(
    Texts, RefusedLocks,
    testing::Values(
        RefusalCase{"Long", "'Denied ' + 'x' * 5000", "Denied " + std::string(73, 'x') + "…"},
        // a terminal's clear-screen sequence, and a bell
        RefusalCase{"ControlCharacters", "'Denied\\x1b[2J\\x07 now'", "Denied\\x1b[2J\\x07 now"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

} // namespace
