// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/dbus/RefusalForesight.h"

#include "tests/support/StderrCapture.h"
#include "tests/system/dbus/MockControl.h"
#include "tests/system/dbus/TestPeers.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// 2027-01-02 23:30
const TDateTime Moment = dateValue(2027, 1, 2) + 23 * OneHour + 30 * OneMinute;
const QString LogindManagerInterface = QStringLiteral("org.freedesktop.login1.Manager");

// Stands in for the desktop's notifications: nothing is displayed, each call is only kept, so a
// test can compare the exact texts and count the withdrawals afterwards.
class RecordingNotifier : public ActionNotifier {
public:
    void show(const std::string& summary, const std::string& body) override {
        // Summary and body become one string, which is why the expected texts begin with "Halvora:
        // ": the summary, then the separator added here.
        shown.push_back(summary + ": " + body);
    }
    void withdraw() override { ++withdrawn; }

    std::vector<std::string> shown;
    int withdrawn = 0;
};

// A lock held through logind's Inhibit, as another program would hold it, while this lives.
class HeldLock {
public:
    // Asks for the lock in a blocking call, so once the constructor returns the lock is either
    // held or failure says why not. A constructor has no result to hand back, so whoever creates a
    // HeldLock has to check failure before relying on it.
    HeldLock(const char* what, const char* mode,
             const QString& who = QStringLiteral("Package Updater"),
             const QString& why = QStringLiteral("Installing updates")) {
        QDBusMessage inhibit =
            QDBusMessage::createMethodCall(logindManager.service, logindManager.path,
                                           LogindManagerInterface, QStringLiteral("Inhibit"));
        // Inhibit takes what, who, why and mode in this order, which is not the order of the
        // constructor's parameters.
        inhibit << QString::fromUtf8(what) << who << why << QString::fromUtf8(mode);
        const QDBusMessage answer = testPeers().systemBus().call(inhibit);
        // Stays empty when the call succeeded, since only an error reply carries an error message.
        failure = answer.errorMessage();
        // The lock lasts as long as this descriptor is open. The member keeps it open past the end
        // of the constructor, when the reply goes away, and closes it when the HeldLock is
        // destroyed. Dropping the member would release the lock at once.
        m_fd = answer.arguments().value(0).value<QDBusUnixFileDescriptor>();
    }
    QString failure;

private:
    QDBusUnixFileDescriptor m_fd;
};

// Counts the locks logind lists, whoever holds them and whatever their mode. Tests wait for 0
// before they begin, because a lock left from the test before would add a reason of its own to the
// refusal.
int heldLocks() {
    const QDBusMessage list =
        QDBusMessage::createMethodCall(logindManager.service, logindManager.path,
                                       LogindManagerInterface, QStringLiteral("ListInhibitors"));
    const QDBusMessage answer = testPeers().systemBus().call(list);
    const auto locks = answer.arguments().value(0).value<QDBusArgument>();
    int count = 0;
    locks.beginArray();
    while (!locks.atEnd()) {
        QVariant lock;
        // The value is not looked at. Reading it moves on to the next entry, without which atEnd()
        // would never become true.
        locks >> lock;
        ++count;
    }
    locks.endArray();
    return count;
}

// Picks the announcements out of everything captured from stderr, so unrelated messages there do
// not disturb the exact comparisons. A last line without a line break counts as well.
std::vector<std::string> refusalLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        if (line.find("will be refused") != std::string::npos)
            lines.push_back(line);
    return lines;
}

// What a session manager that does not answer does instead.
const char* const Hang = "time.sleep(3)\nret = True";

// One row of the table at the end: what the peers answer, and what has to come of it. A row with
// foreseen expects that announcement and needs no asked. A row without it expects silence, and
// asked then tells when it is late enough to check for that. Rows are filled in by position, so a
// new field in the middle shifts every row.
struct ForesightCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores only.
    const char* name;
    Desktop desktop;
    const char* action;
    const char* sessionManagerSays; // Python for the session manager's question; none: not asked
    const char* logindSays;         // what CanPowerOff and CanReboot answer
    // May name several things separated by colons, as in "sleep:shutdown", which still has to be
    // announced as blocking shutdown.
    const char* lockWhat;           // another program's lock; none: no lock
    // Read only when lockWhat is set. A "delay" lock on shutdown is expected to announce nothing,
    // a "block" lock to be announced.
    const char* lockMode;
    const char* foreseen; // the reason shown after "PowerOff at 23:30 will be refused: "; none
    const char* asked;    // the last question of the case, once it is logged everything is asked
};

// GoogleTest finds this by its name and the argument's type, and uses it when it prints a
// parameter. Without it a failure would show the raw bytes of the struct.
void PrintTo(const ForesightCase& c, std::ostream* os) {
    *os << c.name;
}

// Brings the peers into the state a row describes. The order in SetUp matters: the peers have to
// run before they can be given answers, the previous case's lock has to be gone before a new one
// is taken, and the logs are cleared last, so that they hold only what the test itself causes.
class Foresight : public testing::TestWithParam<ForesightCase> {
protected:
    void SetUp() override {
        const ForesightCase& c = GetParam();
        const QString failure = testPeers().prepare(c.desktop);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        // Another case's lock goes when the mock sees its descriptor closed.
        ASSERT_TRUE(QTest::qWaitFor([] { return heldLocks() == 0; }, 10000));
        // Both questions get the row's answer, so a row need not say which one its action leads
        // to. They are set again for each case because the mocked logind goes on running from one
        // case to the next.
        for (const char* method : {"CanPowerOff", "CanReboot"}) {
            ASSERT_EQ(
                addMockMethod(testPeers().systemBus(), logindManager, LogindManagerInterface,
                              QString::fromUtf8(method), {}, QStringLiteral("s"),
                              QStringLiteral("ret = '%1'").arg(QString::fromUtf8(c.logindSays))),
                QString());
        }
        if (c.sessionManagerSays) {
            // Xfce, Mate and Gnome each have a single object, so the last one is the session
            // manager. Without a session manager the list is empty and back() must not be called,
            // so such rows have to leave sessionManagerSays null.
            const MockObject manager = testPeers().sessionObjects(c.desktop).back();
            for (const char* method : {"CanShutdown", "CanRestart"}) {
                // Xfce's interface is spelled differently from its service, with a dot between
                // Session and Manager. For org.gnome.SessionManager the two names are the same.
                ASSERT_EQ(addMockMethod(testPeers().sessionBus(c.desktop), manager,
                                        manager.service == QStringLiteral("org.xfce.SessionManager")
                                            ? QStringLiteral("org.xfce.Session.Manager")
                                            : manager.service,
                                        QString::fromUtf8(method), {}, QStringLiteral("b"),
                                        QString::fromUtf8(c.sessionManagerSays)),
                          QString());
            }
        }
        if (c.lockWhat) {
            m_lock.emplace(c.lockWhat, c.lockMode);
            ASSERT_EQ(m_lock->failure, QString());
        }
        // From here on askedSoFar() sees only what is asked after the setup, not the calls the
        // setup made.
        clearMockCalls(testPeers().systemBus(), logindManager);
        if (c.sessionManagerSays)
            clearMockCalls(testPeers().sessionBus(c.desktop),
                           testPeers().sessionObjects(c.desktop).back());
    }

    // Lists logind's calls first and the session manager's after them, so the order says nothing
    // about which peer was asked first. Use it to look for a question, not to check a sequence.
    QStringList askedSoFar() const {
        const ForesightCase& c = GetParam();
        QStringList calls = mockCalls(testPeers().systemBus(), logindManager);
        if (c.sessionManagerSays)
            calls += mockCalls(testPeers().sessionBus(c.desktop),
                               testPeers().sessionObjects(c.desktop).back());
        return calls;
    }

    StderrCapture m_stderr;
    RecordingNotifier m_notifier;
    TimeSettings m_settings = TimeSettings::from({{}, {}, {}, true, true, {}});
    // Empty unless the row has a lock. It is released when the fixture is destroyed after the
    // case, and the next SetUp waits for that.
    std::optional<HeldLock> m_lock;
};

// A foreseen refusal is waited for and compared. Silence is harder to show: the test waits until
// the last question has reached its peer, lets the answers come back and be handled, and only then
// checks that nothing was said.
TEST_P(Foresight, SaysAtOnceWhatTheCarrierWillRefuseAndWithdrawsItWithTheCountdown) {
    // Below, Hang is recognised by its pointer and not by its text, so a row has to use the
    // constant itself to get the short patience.
    const ForesightCase& c = GetParam();
    // A session manager that hangs is passed over sooner than the program's second, still long
    // before it would answer; the others answer at once and meet the program's own patience.
    const std::chrono::milliseconds patience = c.sessionManagerSays == Hang
                                                   ? std::chrono::milliseconds(200)
                                                   : RefusalForesight::defaultAnswerTimeout;
    RefusalForesight foresight(testPeers().sessionBus(c.desktop), testPeers().systemBus(),
                               m_notifier, m_settings, patience);

    foresight.countdownStarted(c.action, Moment);

    if (c.foreseen) {
        // In the hanging case the 200 ms of patience and logind's answer fit well into this wait.
        // When it runs out, the questions asked so far are printed, which shows how far the
        // foresight got.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_notifier.shown.empty(); }, 4000))
            << askedSoFar().join(QStringLiteral(", ")).toStdString();
        // For the row XfceWithLock this gives: ReBoot at 23:30 will be refused: "Package Updater"
        // blocks shutdown: Installing updates.
        const std::string expected =
            std::string(c.action) + " at 23:30 will be refused: " + c.foreseen;
        // The whole list is compared, so a second notification for the same countdown fails the
        // test too.
        EXPECT_EQ(m_notifier.shown, std::vector<std::string>{"Halvora: " + expected});
        EXPECT_EQ(refusalLines(m_stderr.text()), std::vector<std::string>{"halvora: " + expected});
        foresight.countdownEnded();
        // Checked without any wait, so the withdrawal has to happen within countdownEnded()
        // itself.
        EXPECT_EQ(m_notifier.withdrawn, 1);
        return;
    }
    // Among the rows without a foreseen refusal only LogOffWithLock leaves this null: there is no
    // question to wait for there, even though logind says no and a lock is held.
    if (c.asked) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return askedSoFar().contains(QString::fromUtf8(c.asked)); }, 4000))
            << askedSoFar().join(QStringLiteral(", ")).toStdString();
    }
    // The answers to what was asked arrive in order behind these.
    EXPECT_TRUE(roundTrip(testPeers().systemBus(), logindManager.service));
    // Without a session manager there is no object to make a round trip to, and back() would be
    // called on an empty list.
    if (c.desktop != Desktop::NoSessionManager) {
        EXPECT_TRUE(roundTrip(testPeers().sessionBus(c.desktop),
                              testPeers().sessionObjects(c.desktop).back().service));
    }
    // The answers have arrived by now but are handled by the event loop, which runs during this
    // wait. Without it the checks below could pass before anything had a chance to be shown.
    QTest::qWait(50);
    EXPECT_EQ(m_notifier.shown, std::vector<std::string>{});
    EXPECT_EQ(refusalLines(m_stderr.text()), std::vector<std::string>{});
}

// A lock's holder and reason come from another program, of any user: each is shown on one short
// line, and nothing of theirs reaches the terminal as a control character.
TEST(ForesightOfALock, ShowsItsHolderAndReasonAsOneReadableLine) {
    // This test does not use the fixture, so it prepares the peers and waits for old locks itself.
    ASSERT_EQ(testPeers().prepare(Desktop::NoSessionManager), QString());
    ASSERT_TRUE(QTest::qWaitFor([] { return heldLocks() == 0; }, 10000));
    // Logind agrees to the restart, which leaves the lock as the only reason to show.
    ASSERT_EQ(addMockMethod(testPeers().systemBus(), logindManager, LogindManagerInterface,
                            QStringLiteral("CanReboot"), {}, QStringLiteral("s"),
                            QStringLiteral("ret = 'yes'")),
              QString());
    // Has to stay alive until the announcement has been made, since leaving its scope releases the
    // lock. The holder contains a real escape character, and the reason is 511 characters long:
    // "Installing " with its 11 and 500 times x.
    const HeldLock lock("shutdown", "block", QStringLiteral("Updater\x1b[2J"),
                        QStringLiteral("Installing ") + QString(500, QLatin1Char('x')));
    ASSERT_EQ(lock.failure, QString());
    StderrCapture standardError;
    RecordingNotifier notifier;
    const TimeSettings settings = TimeSettings::from({{}, {}, {}, true, true, {}});
    RefusalForesight foresight(testPeers().sessionBus(Desktop::NoSessionManager),
                               testPeers().systemBus(), notifier, settings);

    foresight.countdownStarted("ReBoot", Moment);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifier.shown.empty(); }, 4000));
    // The escape character is expected as the four visible characters \x1b. The reason is cut
    // after 80 characters, the 11 of "Installing " and 69 times x, and an ellipsis marks the cut.
    const std::string expected = "ReBoot at 23:30 will be refused: \"Updater\\x1b[2J\" blocks "
                                 "shutdown: Installing " +
                                 std::string(69, 'x') + "…";
    EXPECT_EQ(notifier.shown, std::vector<std::string>{"Halvora: " + expected});
    EXPECT_EQ(refusalLines(standardError.text()), std::vector<std::string>{"halvora: " + expected});
    foresight.countdownEnded();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Answers, Foresight,
    testing::Values(
        ForesightCase{"LogindYes", Desktop::NoSessionManager, "PowerOff", nullptr, "yes", nullptr, nullptr, nullptr, "CanPowerOff()"},
        ForesightCase{"LogindNo", Desktop::NoSessionManager, "PowerOff", nullptr, "no", nullptr, nullptr, "systemd-logind does not allow it", nullptr},
        ForesightCase{"LogindNa", Desktop::NoSessionManager, "ReBoot", nullptr, "na", nullptr, nullptr, "systemd-logind says this machine cannot do it", nullptr},
        ForesightCase{"LogindChallenge", Desktop::NoSessionManager, "PowerOff", nullptr, "challenge", nullptr, nullptr, "systemd-logind needs an administrator's password for it", nullptr},
        ForesightCase{"ShutdownLock", Desktop::NoSessionManager, "ReBoot", nullptr, "yes", "shutdown", "block", "\"Package Updater\" blocks shutdown: Installing updates", nullptr},
        ForesightCase{"ChallengeAndLock", Desktop::NoSessionManager, "PowerOff", nullptr, "challenge", "sleep:shutdown", "block", "systemd-logind needs an administrator's password for it; \"Package Updater\" blocks shutdown: Installing updates", nullptr},
        ForesightCase{"DelayLock", Desktop::NoSessionManager, "PowerOff", nullptr, "yes", "shutdown", "delay", nullptr, "CanPowerOff()"},
        ForesightCase{"SleepLock", Desktop::NoSessionManager, "PowerOff", nullptr, "yes", "sleep", "block", nullptr, "CanPowerOff()"},
        ForesightCase{"LogOffWithLock", Desktop::NoSessionManager, "LogOff", nullptr, "no", "shutdown", "block", nullptr, nullptr},
        ForesightCase{"XfceRefuses", Desktop::Xfce, "PowerOff", "ret = False", "yes", nullptr, nullptr, "the session manager does not allow it", nullptr},
        ForesightCase{"XfceRestartRefuses", Desktop::Xfce, "ReBoot", "ret = False", "yes", nullptr, nullptr, "the session manager does not allow it", nullptr},
        ForesightCase{"XfceAsksForThePassword", Desktop::Xfce, "PowerOff", "ret = True", "challenge", nullptr, nullptr, nullptr, "CanShutdown()"},
        ForesightCase{"XfceWithLock", Desktop::Xfce, "ReBoot", "ret = True", "yes", "shutdown", "block", "\"Package Updater\" blocks shutdown: Installing updates", nullptr},
        ForesightCase{"XfceNotAnswering", Desktop::Xfce, "PowerOff", Hang, "no", nullptr, nullptr, "systemd-logind does not allow it", nullptr},
        ForesightCase{"MateAsksForThePassword", Desktop::Mate, "PowerOff", "ret = True", "challenge", nullptr, nullptr, nullptr, "CanShutdown()"},
        ForesightCase{"GnomeLeavesItToLogind", Desktop::Gnome, "PowerOff", "ret = True", "challenge", nullptr, nullptr, "systemd-logind needs an administrator's password for it", nullptr},
        ForesightCase{"MateRefuses", Desktop::Mate, "ReBoot", "ret = False", "yes", nullptr, nullptr, "the session manager does not allow it", nullptr},
        ForesightCase{"PlasmaAsksForThePassword", Desktop::Plasma, "PowerOff", nullptr, "challenge", nullptr, nullptr, nullptr, "CanPowerOff()"},
        ForesightCase{"PlasmaLogindNo", Desktop::Plasma, "PowerOff", nullptr, "no", nullptr, nullptr, "systemd-logind does not allow it", nullptr}),
    [](const testing::TestParamInfo<ForesightCase>& info) { return info.param.name; });
// clang-format on

} // namespace
