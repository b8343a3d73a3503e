// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/PowerActions.h"

#include "tests/support/StderrCapture.h"
#include "tests/system/dbus/MockControl.h"
#include "tests/system/dbus/MockPeer.h"
#include "tests/system/dbus/TestBus.h"
#include "tests/system/dbus/TestPeers.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Limit for each wait on the event loop in these tests. A wait ends as soon as its condition
// holds, so a passing test does not spend this time.
constexpr int answerTimeoutMs = 10000;
// How long PowerActions waits for an answer in the tests of a peer that takes longer.
constexpr std::chrono::milliseconds shortAnswerTimeout{300};

// What the peers were asked, each as "Method(argument, ...)".
struct Recorded {
    // Calls to the desktop's session objects, one object's log after the other in the order of
    // sessionObjects().
    Calls sessionManager;
    Calls logind;        // the manager; "%pid" stands for the id of this process
    Calls logindSession; // the session that logind names for this process

    // Total over the three logs. Tests wait until it reaches the expected total, then settle and
    // compare, so that a surplus call shows as a difference and not as a timeout.
    std::size_t count() const {
        return sessionManager.size() + logind.size() + logindSession.size();
    }
    // Compares the order of calls within each log. The order between different peers is not
    // recorded, so no test can depend on it here.
    bool operator==(const Recorded&) const = default;
};

// Found by GoogleTest when a comparison fails. {{"logout()"}, {}, {}} prints as "session manager:
// { logout() } logind: { } logind session: { }".
void PrintTo(const Recorded& recorded, std::ostream* os) {
    const auto print = [os](const char* peer, const Calls& calls) {
        *os << peer << ": {";
        for (const std::string& call : calls) {
            *os << ' ' << call;
        }
        *os << " } ";
    };
    print("session manager", recorded.sessionManager);
    print("logind", recorded.logind);
    print("logind session", recorded.logindSession);
}

// Keeps order and duplicates, so that a request sent twice differs from one sent once.
Calls toCalls(const QStringList& calls) {
    Calls converted;
    for (const QString& call : calls) {
        converted.push_back(call.toStdString());
    }
    return converted;
}

// Test parameters are written as constants, but the process id is known only at run time. With the
// id 4242, "GetSessionByPID(%pid)" becomes "GetSessionByPID(4242)". Only the logind list is
// searched, and the argument is a copy, so the parameter itself keeps its placeholder.
Recorded withThisPid(Recorded expected) {
    const std::string pid = std::to_string(QCoreApplication::applicationPid());
    for (std::string& call : expected.logind) {
        // Replaces the first placeholder of a call; 4 is the length of "%pid".
        if (const auto at = call.find("%pid"); at != std::string::npos) {
            call.replace(at, 4, pid);
        }
    }
    return expected;
}

// Reads the logs afresh on each call, which lets the wait helpers poll it. An empty list of
// managers leaves the session part empty, and the session bus is then not asked at all.
Recorded recordedCalls(const QDBusConnection& sessionBus, const std::vector<MockObject>& managers) {
    Recorded recorded;
    for (const MockObject& manager : managers) {
        const Calls calls = toCalls(mockCalls(sessionBus, manager));
        recorded.sessionManager.insert(recorded.sessionManager.end(), calls.begin(), calls.end());
    }
    // logind is read for every desktop, also where the session manager should take the request:
    // that is how a request sent to both is noticed.
    const QDBusConnection system = testPeers().systemBus();
    recorded.logind = toCalls(mockCalls(system, logindManager));
    recorded.logindSession = toCalls(mockCalls(system, logindSession));
    return recorded;
}

// What the window is told, in order.
class FailureLog : public PowerActionListener {
public:
    // Appends instead of keeping the last message, so that a failure told twice does not compare
    // equal to a list of one.
    void powerActionFailed(const std::string& message) override { messages.push_back(message); }
    Calls messages;
};

// The line on standard error that goes with a failure shown as `message`.
std::string reportLine(const std::string& message, const std::string& errorName) {
    // For example "halvora: PowerOff was refused by systemd-logind: Access denied
    // (org.freedesktop.DBus.Error.AccessDenied)". The error name appears in this line only, not in
    // what the window is told.
    return "halvora: " + message + " (" + errorName + ")";
}

// The lines this program wrote about its requests.
Calls reportLines(const std::string& text) {
    // Other output on standard error, such as a warning from Qt, is skipped, so a test that
    // expects no lines here does not fail because of it.
    Calls lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        // Searching backwards from position 0 can match only at the start of the line, which makes
        // this a prefix test.
        if (line.rfind("halvora:", 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Used for test names as well as for printing. GoogleTest accepts only letters, digits and
// underscores in a parameter's name, so a minus sign has to be spelled out: -1 gives "IndexMinus1"
// and 3 gives "Index3".
std::string actionName(int actionIndex) {
    switch (actionIndex) {
    case 0:
        return "PowerOff";
    case 1:
        return "ReBoot";
    case 2:
        return "LogOff";
    default:
        return actionIndex < 0 ? "IndexMinus" + std::to_string(-actionIndex)
                               : "Index" + std::to_string(actionIndex);
    }
}

// The mocked object that has the interface: the session manager's, or logind's manager or session.
MockObject mockedObjectWith(Desktop desktop, bool logind, const QString& interface) {
    // The interface plays no part for a session manager: the last of the desktop's objects is
    // taken. The list must not be empty, so this is not for a desktop without a session manager.
    if (!logind) {
        return testPeers().sessionObjects(desktop).back();
    }
    return interface == QStringLiteral("org.freedesktop.login1.Session") ? logindSession
                                                                         : logindManager;
}

// The peers of one desktop, and PowerActions on the same connections that the test uses to ask
// the mocks: a call PowerActions sent is then always logged before the test asks for the log.
class OnDesktop {
protected:
    // Must run before any other helper. An ASSERT leaves only the function it stands in, so
    // callers wrap this in ASSERT_NO_FATAL_FAILURE; otherwise the test would go on with m_actions
    // still null.
    void prepare(Desktop desktop,
                 std::chrono::milliseconds answerTimeout = PowerActions::defaultAnswerTimeout) {
        m_desktop = desktop;
        const QString failure = testPeers().prepare(desktop);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        // Made only once the peers are ready, so that a session manager of this desktop is already
        // there when PowerActions is constructed.
        m_actions = std::make_unique<PowerActions>(testPeers().sessionBus(desktop),
                                                   testPeers().systemBus(), answerTimeout);
        // The listener is a plain pointer to a member. m_failures is declared before m_actions and
        // so is destroyed after it, which keeps the pointer valid for as long as PowerActions
        // lives.
        m_actions->setListener(&m_failures);
    }

    // Valid only after prepare() has succeeded; before that there is nothing to dereference.
    PowerActions& actions() { return *m_actions; }

    Recorded recorded() const {
        return recordedCalls(testPeers().sessionBus(m_desktop),
                             testPeers().sessionObjects(m_desktop));
    }

    // Accepts more calls than asked for, so that too many end the wait at once and are left to the
    // comparison that follows. Waiting turns the event loop, which also lets PowerActions receive
    // its answers and send a second call.
    bool waitForCalls(std::size_t count) const {
        return QTest::qWaitFor([&] { return recorded().count() >= count; }, answerTimeoutMs);
    }

    // Ends at the first message. A second one can still be on its way, which is why tests call
    // settle() before they compare the list.
    bool waitForFailure() const {
        return QTest::qWaitFor([&] { return !m_failures.messages.empty(); }, answerTimeoutMs);
    }

    // Lets every answer already given reach PowerActions, and whatever it sends in return reach
    // the peers, so that a call too many is seen.
    void settle() const {
        // Without a session bus there is no connection to make a round trip on, and only logind
        // can have been asked.
        if (m_desktop != Desktop::NoSessionBus) {
            for (const MockObject& manager : testPeers().sessionObjects(m_desktop)) {
                EXPECT_TRUE(roundTrip(testPeers().sessionBus(m_desktop), manager.service));
            }
        }
        // Comes after the session peers: an answer from one of them may make PowerActions turn to
        // logind, and that call has to be sent before this round trip for the trip to cover it.
        EXPECT_TRUE(roundTrip(testPeers().systemBus(), logindManager.service));
    }

    // The peer's method answers with `code`, Python run by the mock.
    void answerWith(Desktop desktop, bool logind, const char* interface, const char* method,
                    const char* inSignature, const char* outSignature, const QString& code) {
        // The bus and the object must belong together, so both follow from the same flag.
        const QDBusConnection bus =
            logind ? testPeers().systemBus() : testPeers().sessionBus(desktop);
        const MockObject object = mockedObjectWith(desktop, logind, QString::fromUtf8(interface));
        const QString failure =
            addMockMethod(bus, object, QString::fromUtf8(interface), QString::fromUtf8(method),
                          QString::fromUtf8(inSignature), QString::fromUtf8(outSignature), code);
        // Leaves only this function, so callers need ASSERT_NO_FATAL_FAILURE here too. Without it
        // a test would run against the mock's ordinary method and fail for a misleading reason.
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }

    StderrCapture m_stderr;
    FailureLog m_failures;

private:
    // Replaced by prepare(); recorded() and settle() use it to find the peers to ask.
    Desktop m_desktop = Desktop::NoSessionManager;
    std::unique_ptr<PowerActions> m_actions;
};

// The texts are pasted into Python string literals in single quotes. Python therefore decodes
// escapes in them: "\\n" in a test case reaches the mock as \n and becomes a line break in the
// error message. Double quotes pass unchanged, but a single quote would end the literal. Both
// places are filled in one step, so a percent sign in the message is not taken for a placeholder.
QString raising(const char* errorName, const char* errorMessage) {
    return QStringLiteral("raise dbus.exceptions.DBusException('%1', name='%2')")
        .arg(QString::fromUtf8(errorMessage), QString::fromUtf8(errorName));
}

// One row of the table: index 0 is power off, 1 is reboot and 2 is log off. The expected calls may
// contain "%pid".
struct RequestCase {
    Desktop desktop;
    int actionIndex;
    Recorded expected;
};

void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << desktopName(c.desktop) << ' ' << actionName(c.actionIndex);
}

class Requests : public OnDesktop, public testing::TestWithParam<RequestCase> {};

// The table covers each action on each desktop. GNOME is the mixed case: power off and reboot go
// to logind, while log off goes to its session manager as Logout(1). Log off without a session
// manager takes two calls: GetSessionByPID gives the session, on which Terminate is then called.
TEST_P(Requests, AskTheRunningSessionManagerElseLogindOnceAndSayNothing) {
    const RequestCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(prepare(c.desktop));
    const Recorded expected = withThisPid(c.expected);

    actions().perform(c.actionIndex);

    // For a log off through logind the count is 2, and the second call is sent only after the
    // first was answered, so the wait has to keep the event loop turning.
    ASSERT_TRUE(waitForCalls(expected.count())) << testing::PrintToString(recorded());
    // Without this, the comparison could run before a surplus call has reached its peer, and the
    // test would pass by being too early.
    settle();
    EXPECT_EQ(recorded(), expected);
    EXPECT_EQ(m_failures.messages, Calls{});
    EXPECT_EQ(reportLines(m_stderr.text()), Calls{});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Desktops, Requests,
    testing::Values(
        RequestCase{Desktop::Plasma, 0, {{"logoutAndShutdown()"}, {}, {}}},
        RequestCase{Desktop::Plasma, 1, {{"logoutAndReboot()"}, {}, {}}},
        RequestCase{Desktop::Plasma, 2, {{"logout()"}, {}, {}}},
        RequestCase{Desktop::Xfce, 0, {{"Shutdown(true)"}, {}, {}}},
        RequestCase{Desktop::Xfce, 1, {{"Restart(true)"}, {}, {}}},
        RequestCase{Desktop::Xfce, 2, {{"Logout(false, true)"}, {}, {}}},
        RequestCase{Desktop::Mate, 0, {{"RequestShutdown()"}, {}, {}}},
        RequestCase{Desktop::Mate, 1, {{"RequestReboot()"}, {}, {}}},
        RequestCase{Desktop::Mate, 2, {{"Logout(1)"}, {}, {}}},
        RequestCase{Desktop::Gnome, 0, {{}, {"PowerOff(false)"}, {}}},
        RequestCase{Desktop::Gnome, 1, {{}, {"Reboot(false)"}, {}}},
        RequestCase{Desktop::Gnome, 2, {{"Logout(1)"}, {}, {}}},
        RequestCase{Desktop::Lxqt, 0, {{"powerOff()"}, {}, {}}},
        RequestCase{Desktop::Lxqt, 1, {{"reboot()"}, {}, {}}},
        RequestCase{Desktop::Lxqt, 2, {{"logout()"}, {}, {}}},
        RequestCase{Desktop::NoSessionManager, 0, {{}, {"PowerOff(false)"}, {}}},
        RequestCase{Desktop::NoSessionManager, 1, {{}, {"Reboot(false)"}, {}}},
        RequestCase{Desktop::NoSessionManager, 2, {{}, {"GetSessionByPID(%pid)"}, {"Terminate()"}}},
        RequestCase{Desktop::NoSessionBus, 0, {{}, {"PowerOff(false)"}, {}}},
        RequestCase{Desktop::NoSessionBus, 1, {{}, {"Reboot(false)"}, {}}},
        RequestCase{Desktop::NoSessionBus, 2, {{}, {"GetSessionByPID(%pid)"}, {"Terminate()"}}}),
    [](const testing::TestParamInfo<RequestCase>& info) {
        // The desktop and the action together are unique in the table, as GoogleTest requires of
        // the names within one instantiation.
        return std::string(desktopName(info.param.desktop)) + "_" +
               actionName(info.param.actionIndex);
    });
// clang-format on

struct OutOfRangeCase {
    Desktop desktop;
    int actionIndex;
    // Written out per case because the peer differs: Shutdown(true) at Xfce's session manager,
    // PowerOff(false) at logind where there is no session manager.
    Recorded powerOff; // what index 0, asked afterwards, requests
};

void PrintTo(const OutOfRangeCase& c, std::ostream* os) {
    *os << desktopName(c.desktop) << ' ' << c.actionIndex;
}

class OutOfRange : public OnDesktop, public testing::TestWithParam<OutOfRangeCase> {};

// A power off asked right after shows that the index before it had its chance to send something:
// the answers on each bus come in order.
TEST_P(OutOfRange, RequestsNothing) {
    const OutOfRangeCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(prepare(c.desktop));

    // Takes the first index on either side of the valid range 0 to 2. With 3 on Xfce the log must
    // hold just the Shutdown(true) of the next line; anything sent for the 3 would stand beside
    // it.
    actions().perform(c.actionIndex);
    actions().perform(0);

    // The expected count is 1, which a call made for the invalid index could also satisfy. The
    // round trips and the comparison after it tell the two apart.
    ASSERT_TRUE(waitForCalls(c.powerOff.count())) << testing::PrintToString(recorded());
    settle();
    EXPECT_EQ(recorded(), c.powerOff);
    EXPECT_EQ(m_failures.messages, Calls{});
    EXPECT_EQ(reportLines(m_stderr.text()), Calls{});
}

INSTANTIATE_TEST_SUITE_P(
    Indices, OutOfRange,
    testing::Values(OutOfRangeCase{Desktop::Xfce, -1, {{"Shutdown(true)"}, {}, {}}},
                    OutOfRangeCase{Desktop::Xfce, 3, {{"Shutdown(true)"}, {}, {}}},
                    OutOfRangeCase{Desktop::NoSessionManager, -1, {{}, {"PowerOff(false)"}, {}}},
                    OutOfRangeCase{Desktop::NoSessionManager, 3, {{}, {"PowerOff(false)"}, {}}}),
    [](const testing::TestParamInfo<OutOfRangeCase>& info) {
        return std::string(desktopName(info.param.desktop)) + "_" +
               actionName(info.param.actionIndex);
    });

// One peer's method of the desktop answers with an error: the session manager's, or logind's.
struct AnswerCase {
    // Becomes the test's name through caseName(), so it must be unique in its table and consist of
    // letters and digits.
    const char* name;
    Desktop desktop;
    int actionIndex;
    // Chooses both the bus and the object whose method is replaced; for logind the interface then
    // decides between the manager and the session.
    bool byLogind;
    const char* interface;
    const char* method;
    // D-Bus type codes: "b" is a boolean, "bb" two of them, "u" an unsigned 32-bit number, "o" an
    // object path, and an empty string means no arguments. They have to fit what PowerActions
    // sends, since the mock's method is declared with them.
    const char* inSignature;
    const char* outSignature;
    // The error that the mock raises. In SlowAnswers nothing is raised: there it is the name
    // expected in the line on standard error, and the message stays empty.
    const char* errorName;
    const char* errorMessage;
    // Only AbsentSessionManagers may leave this null. The other suites build a std::string from
    // it, which needs a real string.
    const char* shown; // what the window is told; nullptr for nothing
    // Includes the call that gets the error, because the mock logs a call even when its code
    // raises.
    Recorded expected;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

std::string caseName(const testing::TestParamInfo<AnswerCase>& info) {
    return info.param.name;
}

// Set-up shared by Refusals and AbsentSessionManagers. Both have a running peer raise an error;
// they differ in the error's name and so in what has to follow, a report or a request to logind.
class ErrorAnswers : public OnDesktop, public testing::TestWithParam<AnswerCase> {
protected:
    void SetUp() override {
        const AnswerCase& c = GetParam();
        // A fatal failure in SetUp() keeps the test body from running, so the body can rely on
        // both steps having succeeded.
        ASSERT_NO_FATAL_FAILURE(prepare(c.desktop));
        ASSERT_NO_FATAL_FAILURE(answerWith(c.desktop, c.byLogind, c.interface, c.method,
                                           c.inSignature, c.outSignature,
                                           raising(c.errorName, c.errorMessage)));
    }
};

using Refusals = ErrorAnswers;

// A refusal reaches the window once, with one line on standard error, and nothing else is tried in
// its place: a session manager that refuses is the user's desktop speaking.
TEST_P(Refusals, AreToldOnceAndNothingElseIsAsked) {
    const AnswerCase& c = GetParam();
    const Recorded expected = withThisPid(c.expected);

    // The outcome arrives later, through the event loop: the mock's error has to travel back
    // before the listener hears of it.
    actions().perform(c.actionIndex);

    ASSERT_TRUE(waitForFailure()) << testing::PrintToString(recorded());
    // Gives a second report, or a call to another peer, the time to show up before the lists are
    // compared.
    settle();
    EXPECT_EQ(m_failures.messages, Calls{c.shown});
    // Checks that the same text goes to both places and that only the line on standard error names
    // the D-Bus error.
    EXPECT_EQ(reportLines(m_stderr.text()), Calls{reportLine(c.shown, c.errorName)});
    // For a refused Terminate this holds two calls, GetSessionByPID and then Terminate. For a
    // refused GetSessionByPID it holds just that one, as there is then no session to end.
    EXPECT_EQ(recorded(), expected);
}

// Interface names, not bus names. For Xfce the two differ: the service is org.xfce.SessionManager
// and its interface org.xfce.Session.Manager.
const char* const sessionManagerOfXfce = "org.xfce.Session.Manager";
const char* const sessionManagerOfMate = "org.gnome.SessionManager";
const char* const logindOfTheMachine = "org.freedesktop.login1.Manager";

// A peer's text of any length makes a line of 200 characters and an ellipsis.
const std::string aLongReason = "Operation inhibited by " + std::string(4000, 'x');
// The limit applies to the peer's text alone, without the words before it. The reason has 23 +
// 4000 characters, so the 200 that are kept are the 23 of "Operation inhibited by " and 177 times
// x. Both strings have static storage, which keeps the c_str() pointers in the table valid for the
// whole run.
const std::string aLongReasonShown =
    "PowerOff was refused by systemd-logind: " + aLongReason.substr(0, 200) + "…";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Peers, Refusals,
    testing::Values(
        AnswerCase{"XfceRefusesReboot", Desktop::Xfce, 1, false,
                   sessionManagerOfXfce, "Restart", "b", "",
                   "org.xfce.SessionManager.Error.Failed",
                   "Session manager must be in idle state when requesting a restart",
                   "ReBoot was refused by the session manager: "
                   "Session manager must be in idle state when requesting a restart",
                   {{"Restart(true)"}, {}, {}}},
        // A message of several lines still makes one line.
        AnswerCase{"XfceRefusesLogOffAtLength", Desktop::Xfce, 2, false,
                   sessionManagerOfXfce, "Logout", "bb", "",
                   "org.xfce.SessionManager.Error.Failed",
                   "Logging out is inhibited\\nby two applications",
                   "LogOff was refused by the session manager: "
                   "Logging out is inhibited by two applications",
                   {{"Logout(false, true)"}, {}, {}}},
        // A terminal's clear-screen and title sequences reach neither the box nor the terminal.
        AnswerCase{"XfceRefusesWithControlCharacters", Desktop::Xfce, 0, false,
                   sessionManagerOfXfce, "Shutdown", "b", "",
                   "org.xfce.SessionManager.Error.Failed",
                   "Refused\\x1b[2J\\x1b]0;owned\\x07 now",
                   "PowerOff was refused by the session manager: "
                   "Refused\\x1b[2J\\x1b]0;owned\\x07 now",
                   {{"Shutdown(true)"}, {}, {}}},
        AnswerCase{"MateRefusesPowerOff", Desktop::Mate, 0, false,
                   sessionManagerOfMate, "RequestShutdown", "", "",
                   "org.gnome.SessionManager.NotInRunning",
                   "RequestShutdown interface is only available during the Running phase",
                   "PowerOff was refused by the session manager: "
                   "RequestShutdown interface is only available during the Running phase",
                   {{"RequestShutdown()"}, {}, {}}},
        AnswerCase{"MateRefusesLogOff", Desktop::Mate, 2, false,
                   sessionManagerOfMate, "Logout", "u", "",
                   "org.gnome.SessionManager.NotInRunning",
                   "Logout interface is only available during the Running phase",
                   "LogOff was refused by the session manager: "
                   "Logout interface is only available during the Running phase",
                   {{"Logout(1)"}, {}, {}}},
        // polkit, when another user is logged in
        AnswerCase{"LogindDeniesPowerOff", Desktop::NoSessionManager, 0, true,
                   logindOfTheMachine, "PowerOff", "b", "",
                   "org.freedesktop.DBus.Error.AccessDenied", "Access denied",
                   "PowerOff was refused by systemd-logind: Access denied",
                   {{}, {"PowerOff(false)"}, {}}},
        AnswerCase{"LogindRefusesAtLength", Desktop::NoSessionManager, 0, true,
                   logindOfTheMachine, "PowerOff", "b", "",
                   "org.freedesktop.login1.BlockedByInhibitorLock", aLongReason.c_str(),
                   aLongReasonShown.c_str(), {{}, {"PowerOff(false)"}, {}}},
        AnswerCase{"LogindWantsAPasswordForReboot", Desktop::NoSessionManager, 1, true,
                   logindOfTheMachine, "Reboot", "b", "",
                   "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired",
                   "Interactive authentication required.",
                   "ReBoot was refused by systemd-logind: Interactive authentication required.",
                   {{}, {"Reboot(false)"}, {}}},
        // Another application holds a block lock on shutdown; logind's message names it.
        AnswerCase{"LogindObeysABlockLock", Desktop::Gnome, 0, true,
                   logindOfTheMachine, "PowerOff", "b", "",
                   "org.freedesktop.login1.BlockedByInhibitorLock",
                   "Operation inhibited by \"backup\" (PID 4242 \"restic\", user root), "
                   "reason is \"Nightly backup\".",
                   "PowerOff was refused by systemd-logind: Operation inhibited by \"backup\" "
                   "(PID 4242 \"restic\", user root), reason is \"Nightly backup\".",
                   {{}, {"PowerOff(false)"}, {}}},
        AnswerCase{"LogindRefusesGnomeReboot", Desktop::Gnome, 1, true,
                   logindOfTheMachine, "Reboot", "b", "",
                   "org.freedesktop.login1.OperationInProgress",
                   "A shutdown or sleep operation is already in progress",
                   "ReBoot was refused by systemd-logind: "
                   "A shutdown or sleep operation is already in progress",
                   {{}, {"Reboot(false)"}, {}}},
        AnswerCase{"NoSessionForThisProgram", Desktop::NoSessionManager, 2, true,
                   logindOfTheMachine, "GetSessionByPID", "u", "o",
                   "org.freedesktop.login1.NoSessionForPID",
                   "PID does not belong to any known session",
                   "LogOff was refused by systemd-logind: PID does not belong to any known session",
                   {{}, {"GetSessionByPID(%pid)"}, {}}},
        AnswerCase{"LogindRefusesTerminate", Desktop::NoSessionManager, 2, true,
                   "org.freedesktop.login1.Session", "Terminate", "", "",
                   "org.freedesktop.DBus.Error.AccessDenied", "Permission denied",
                   "LogOff was refused by systemd-logind: Permission denied",
                   {{}, {"GetSessionByPID(%pid)"}, {"Terminate()"}}}),
    caseName);
// clang-format on

using AbsentSessionManagers = ErrorAnswers;

// A session manager whose name has no owner is no session manager: logind takes the request, once,
// and nothing is reported.
TEST_P(AbsentSessionManagers, LeaveTheRequestToLogind) {
    // The mock is running and raises the error that a bus gives for a name without an owner. So
    // the session manager's log holds the call too, followed by logind's share. Only the error
    // name sets this apart from Refusals: the same Shutdown on Xfce that fails with
    // org.xfce.SessionManager.Error.Failed is reported instead.
    const AnswerCase& c = GetParam();
    const Recorded expected = withThisPid(c.expected);

    actions().perform(c.actionIndex);

    // Up to three calls: for XfceNameHasNoOwner these are Logout at the session manager, then
    // GetSessionByPID and Terminate at logind.
    ASSERT_TRUE(waitForCalls(expected.count())) << testing::PrintToString(recorded());
    settle();
    EXPECT_EQ(recorded(), expected);
    // The request was carried out in the end, so the first peer's error must not surface anywhere.
    EXPECT_EQ(m_failures.messages, Calls{});
    EXPECT_EQ(reportLines(m_stderr.text()), Calls{});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Peers, AbsentSessionManagers,
    testing::Values(
        AnswerCase{"XfceServiceUnknown", Desktop::Xfce, 0, false,
                   sessionManagerOfXfce, "Shutdown", "b", "",
                   "org.freedesktop.DBus.Error.ServiceUnknown",
                   "The name org.xfce.SessionManager was not provided by any .service files",
                   nullptr, {{"Shutdown(true)"}, {"PowerOff(false)"}, {}}},
        AnswerCase{"XfceNameHasNoOwner", Desktop::Xfce, 2, false,
                   sessionManagerOfXfce, "Logout", "bb", "",
                   "org.freedesktop.DBus.Error.NameHasNoOwner",
                   "Could not get owner of name org.xfce.SessionManager: no such name",
                   nullptr, {{"Logout(false, true)"}, {"GetSessionByPID(%pid)"}, {"Terminate()"}}},
        AnswerCase{"MateServiceUnknown", Desktop::Mate, 1, false,
                   sessionManagerOfMate, "RequestReboot", "", "",
                   "org.freedesktop.DBus.Error.ServiceUnknown",
                   "The name org.gnome.SessionManager was not provided by any .service files",
                   nullptr, {{"RequestReboot()"}, {"Reboot(false)"}, {}}}),
    caseName);
// clang-format on

// A peer that answers after PowerActions stopped waiting: the session manager's silence is reported
// as its own and not gone around through logind.
class SlowAnswers : public OnDesktop, public testing::TestWithParam<AnswerCase> {};

TEST_P(SlowAnswers, AreToldAsNoAnswer) {
    const AnswerCase& c = GetParam();
    // The 300 ms given here are the "0.3 s" in the expected messages; the two have to change
    // together.
    ASSERT_NO_FATAL_FAILURE(prepare(c.desktop, shortAnswerTimeout));
    const HeldAnswer held;
    // Must be in place before perform(), or the mock's ordinary method would answer within the
    // limit.
    ASSERT_NO_FATAL_FAILURE(answerWith(c.desktop, c.byLogind, c.interface, c.method, c.inSignature,
                                       c.outSignature, held.code()));
    const Recorded expected = withThisPid(c.expected);

    actions().perform(c.actionIndex);

    // The mock is still holding its answer at this point, so the message can only come from the
    // limit having run out.
    ASSERT_TRUE(waitForFailure()) << testing::PrintToString(recorded());
    // Has to come before settle(): the peer handles one call at a time, and the round trip would
    // otherwise wait until the held answer gives up by itself.
    held.release();
    settle(); // the mock has answered, too late
    // Compared after the late answer has arrived, so this also shows that the answer brings no
    // second message.
    EXPECT_EQ(m_failures.messages, Calls{c.shown});
    EXPECT_EQ(reportLines(m_stderr.text()), Calls{reportLine(c.shown, c.errorName)});
    // For a session manager logind's log must be empty: a silent peer may still act on the
    // request, and asking logind as well could carry it out twice.
    EXPECT_EQ(recorded(), expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Peers, SlowAnswers,
    testing::Values(
        AnswerCase{"Xfce", Desktop::Xfce, 0, false, sessionManagerOfXfce, "Shutdown", "b", "",
                   "org.freedesktop.DBus.Error.NoReply", "",
                   "PowerOff got no answer from the session manager within 0.3 s",
                   {{"Shutdown(true)"}, {}, {}}},
        AnswerCase{"Mate", Desktop::Mate, 2, false, sessionManagerOfMate, "Logout", "u", "",
                   "org.freedesktop.DBus.Error.NoReply", "",
                   "LogOff got no answer from the session manager within 0.3 s",
                   {{"Logout(1)"}, {}, {}}},
        AnswerCase{"Logind", Desktop::NoSessionManager, 1, true, logindOfTheMachine, "Reboot",
                   "b", "", "org.freedesktop.DBus.Error.NoReply", "",
                   "ReBoot got no answer from systemd-logind within 0.3 s",
                   {{}, {"Reboot(false)"}, {}}}),
    caseName);
// clang-format on

enum class Leaving { BeforeTheRequest, DuringTheRequest };

// One way for a session manager to disappear. Cases that leave before the request have an empty
// method and signature, because no method of the mock is replaced for them.
struct GoneCase {
    const char* name;
    Leaving leaving;
    QString service;
    QString path;
    QString interface;
    QString method; // the request, for one that leaves during it
    QString inSignature;
    int actionIndex;
    // The session manager's part stays empty even if it was asked, as its log ends with its
    // process.
    Recorded expected; // of logind
};

void PrintTo(const GoneCase& c, std::ostream* os) {
    *os << c.name;
}

class GoneSessionManagers : public testing::TestWithParam<GoneCase> {};

// The session manager ran when PowerActions was made and leaves the bus, on a bus of this test's
// own, before the request or with it unanswered: it is gone, and logind takes the request.
TEST_P(GoneSessionManagers, LeaveTheRequestToLogind) {
    const GoneCase& c = GetParam();
    // Provides the system bus with logind, which is to take over. The session bus comes from the
    // test itself, so that ending its peer leaves the shared peers alone.
    const QString failure = testPeers().prepare(Desktop::NoSessionManager);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    TestBus bus(QStringLiteral("gone-session"));
    // Held by pointer so that the test can end the peer midway. The bus is declared first because
    // MockPeer keeps a reference to it and must be destroyed before it.
    auto mock = std::make_unique<MockPeer>(bus, BusRole::Session, c.service,
                                           QStringList{c.service, c.path, c.interface});
    // The name has to be owned before PowerActions is made, or the test would cover a session
    // manager that was never there.
    ASSERT_TRUE(mock->waitUntilServing()) << mock->failure().toStdString();
    StderrCapture standardError;
    FailureLog failures;
    PowerActions actions(bus.connection(), testPeers().systemBus());
    actions.setListener(&failures);
    if (c.leaving == Leaving::DuringTheRequest) {
        // os._exit() ends the Python process on the spot, without an answer to the call. The name
        // loses its owner while the request is still pending.
        ASSERT_TRUE(addMockMethod(bus.connection(), {c.service, c.path}, c.interface, c.method,
                                  c.inSignature, {}, QStringLiteral("os._exit(0)"))
                        .isEmpty());
    } else {
        // Destroying the peer ends its process. The bus then releases the name, and the wait below
        // polls until it has.
        mock.reset();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !bus.connection().interface()->isServiceRegistered(c.service).value(); },
            answerTimeoutMs));
        // Some time before the expiry: whatever the bus said of its leaving has been handled.
        EXPECT_TRUE(roundTrip(bus.connection(), QStringLiteral("org.freedesktop.DBus")));
    }
    const QDBusConnection system = testPeers().systemBus();
    const Recorded expected = withThisPid(c.expected);
    // Reads logind alone; the first list is left empty to match the expected value.
    const auto logind = [&] {
        return Recorded{{},
                        toCalls(mockCalls(system, logindManager)),
                        toCalls(mockCalls(system, logindSession))};
    };

    actions.perform(c.actionIndex);

    // When the peer leaves during the request, logind is asked only after the loss has been
    // noticed, so the calls can take a moment to appear.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return logind().count() >= expected.count(); }, answerTimeoutMs))
        << testing::PrintToString(logind());
    // One more answer in order from logind: a duplicate request sent before it would be in the log
    // by now.
    EXPECT_TRUE(roundTrip(system, logindManager.service));
    EXPECT_EQ(logind(), expected);
    // Neither the pending call that was cut off nor the missing name may be reported, since logind
    // took the request.
    EXPECT_EQ(failures.messages, Calls{});
    EXPECT_EQ(reportLines(standardError.text()), Calls{});
}

const QString xfceService = QStringLiteral("org.xfce.SessionManager");
const QString xfcePath = QStringLiteral("/org/xfce/SessionManager");
const QString xfceInterface = QStringLiteral("org.xfce.Session.Manager");
// MATE's interface has the same name as its service, and so has LXQt's; the table passes the one
// constant for both. Xfce needs a separate one.
const QString mateService = QStringLiteral("org.gnome.SessionManager");
const QString matePath = QStringLiteral("/org/gnome/SessionManager");
const QString lxqtService = QStringLiteral("org.lxqt.session");
const QString lxqtPath = QStringLiteral("/LXQtSession");

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Peers, GoneSessionManagers,
    testing::Values(
        GoneCase{"XfceBefore", Leaving::BeforeTheRequest, xfceService, xfcePath, xfceInterface,
                 {}, {}, 0, {{}, {"PowerOff(false)"}, {}}},
        GoneCase{"XfceDuring", Leaving::DuringTheRequest, xfceService, xfcePath, xfceInterface,
                 QStringLiteral("Shutdown"), QStringLiteral("b"), 0, {{}, {"PowerOff(false)"}, {}}},
        GoneCase{"MateBefore", Leaving::BeforeTheRequest, mateService, matePath, mateService,
                 {}, {}, 1, {{}, {"Reboot(false)"}, {}}},
        GoneCase{"MateDuring", Leaving::DuringTheRequest, mateService, matePath, mateService,
                 QStringLiteral("Logout"), QStringLiteral("u"), 2,
                 {{}, {"GetSessionByPID(%pid)"}, {"Terminate()"}}},
        // lxqt-session answers nothing, so only its leaving before the request can show.
        GoneCase{"LxqtBefore", Leaving::BeforeTheRequest, lxqtService, lxqtPath, lxqtService,
                 {}, {}, 0, {{}, {"PowerOff(false)"}, {}}}),
    [](const testing::TestParamInfo<GoneCase>& info) { return std::string(info.param.name); });
// clang-format on

struct NoBusCase {
    const char* name;
    // True uses the default constructor, which takes its buses from the environment; false hands
    // over two connections that were never established.
    bool busesOfTheEnvironment; // else connections made to no bus
    int actionIndex;
    // Speaks of the system bus in both cases: with no session manager to reach, the request falls
    // to logind, and that is where it ends.
    const char* shown;
};

void PrintTo(const NoBusCase& c, std::ostream* os) {
    *os << c.name;
}

class WithoutAnyBus : public testing::TestWithParam<NoBusCase> {};

// main() points the environment at no bus at all. The failure is told at once, from perform()
// itself.
TEST_P(WithoutAnyBus, IsToldAtOnce) {
    const NoBusCase& c = GetParam();
    StderrCapture standardError;
    FailureLog failures;
    // Both branches give the same type, so the rest of the test is shared by the two ways of
    // having no bus.
    auto actions = c.busesOfTheEnvironment
                       ? std::make_unique<PowerActions>()
                       : std::make_unique<PowerActions>(
                             QDBusConnection::connectToBus(QStringLiteral("disabled:"),
                                                           QStringLiteral("no-session-bus")),
                             QDBusConnection::connectToBus(QStringLiteral("disabled:"),
                                                           QStringLiteral("no-system-bus")));
    actions->setListener(&failures);

    actions->perform(c.actionIndex);

    // Checked right after perform(), with no wait in between: the event loop does not turn here,
    // so a message delivered later would be missing.
    EXPECT_EQ(failures.messages, Calls{c.shown});
    // Nothing was sent, so no peer supplied this error name; it describes the connection itself.
    EXPECT_EQ(reportLines(standardError.text()),
              Calls{reportLine(c.shown, "org.freedesktop.DBus.Error.Disconnected")});
}

INSTANTIATE_TEST_SUITE_P(
    Connections, WithoutAnyBus,
    testing::Values(NoBusCase{"ConnectionsToNoBus", false, 0,
                              "PowerOff could not be requested: there is no system bus"},
                    NoBusCase{"BusesOfTheEnvironment", true, 2,
                              "LogOff could not be requested: there is no system bus"}),
    [](const testing::TestParamInfo<NoBusCase>& info) { return std::string(info.param.name); });

// A system bus without logind, as in a container.
TEST(SystemBusWithoutLogind, IsToldAsLogindNotRunning) {
    TestBus system(QStringLiteral("system-without-logind"));
    // Makes sure that the bus is there. Otherwise the request would fail for want of a system bus,
    // with a different message.
    ASSERT_TRUE(system.failure().isEmpty()) << system.failure().toStdString();
    StderrCapture standardError;
    FailureLog failures;
    // No session bus, so that the reboot goes straight to logind.
    PowerActions actions(QDBusConnection::connectToBus(QStringLiteral("disabled:"),
                                                       QStringLiteral("no-session-bus")),
                         system.connection());
    actions.setListener(&failures);

    actions.perform(1);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !failures.messages.empty(); }, answerTimeoutMs));
    EXPECT_EQ(failures.messages,
              Calls{"ReBoot could not be requested: systemd-logind is not running"});
    // Only the number of lines is checked; which error name the line carries is left open.
    EXPECT_EQ(reportLines(standardError.text()).size(), 1u);
}

// logind leaves the bus in the middle of a request, as when it is restarted: the failure says so
// at once, not as a peer that took too long.
struct LogindLeavingCase {
    const char* name;
    int actionIndex;
    // The first method that the action calls at logind. For log off this is GetSessionByPID, so
    // the session's Terminate is never reached.
    const char* method;
    const char* inSignature;
    const char* shown;
};

void PrintTo(const LogindLeavingCase& c, std::ostream* os) {
    *os << c.name;
}

class LogindLeaving : public testing::TestWithParam<LogindLeavingCase> {};

TEST_P(LogindLeaving, IsToldAsGoneBeforeAnswering) {
    const LogindLeavingCase& c = GetParam();
    TestBus system(QStringLiteral("leaving-logind"));
    // A logind of this test's own, because it will be ended. The template gives it the usual
    // objects, of which one method is replaced below.
    MockPeer logind(system, BusRole::System, logindManager.service,
                    {QStringLiteral("--template"), QStringLiteral("logind")});
    ASSERT_TRUE(logind.waitUntilServing()) << logind.failure().toStdString();
    // The short sleep leaves the request pending for a moment; then the process ends without
    // answering.
    ASSERT_TRUE(addMockMethod(system.connection(), logindManager,
                              QStringLiteral("org.freedesktop.login1.Manager"),
                              QString::fromUtf8(c.method), QString::fromUtf8(c.inSignature), {},
                              QStringLiteral("time.sleep(0.2); os._exit(0)"))
                    .isEmpty());
    StderrCapture standardError;
    FailureLog failures;
    PowerActions actions(QDBusConnection::connectToBus(QStringLiteral("disabled:"),
                                                       QStringLiteral("no-session-bus")),
                         system.connection());
    actions.setListener(&failures);

    // Started just before the request, so that setting up the peer does not count.
    QElapsedTimer clock;
    clock.start();
    actions.perform(c.actionIndex);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !failures.messages.empty(); }, answerTimeoutMs));
    // Together with the text below this shows that the loss of the peer was noticed, and not a
    // limit on the answer that ran out.
    EXPECT_LT(clock.elapsed(), answerTimeoutMs);
    EXPECT_EQ(failures.messages, Calls{c.shown});
    // The same error name as for a peer that is too slow in SlowAnswers. Only the message tells
    // the two apart: "went away before answering" here, "within 0.3 s" there.
    EXPECT_EQ(reportLines(standardError.text()),
              Calls{reportLine(c.shown, "org.freedesktop.DBus.Error.NoReply")});
}

INSTANTIATE_TEST_SUITE_P(
    Requests, LogindLeaving,
    testing::Values(
        LogindLeavingCase{"PowerOff", 0, "PowerOff", "b",
                          "PowerOff got no answer: systemd-logind went away before answering"},
        LogindLeavingCase{"LogOff", 2, "GetSessionByPID", "u",
                          "LogOff got no answer: systemd-logind went away before answering"}),
    [](const testing::TestParamInfo<LogindLeavingCase>& info) {
        return std::string(info.param.name);
    });

// A session manager that takes its time to answer: perform() returns at once, the event loop
// goes on turning while the answer is awaited, and the late answer is no failure.
TEST(SlowSessionManager, IsNotWaitedFor) {
    // No shared session manager is wanted, only the system bus, whose logind must stay unasked.
    const QString failure = testPeers().prepare(Desktop::NoSessionManager);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    TestBus bus(QStringLiteral("slow-session"));
    const MockObject xfce{QStringLiteral("org.xfce.SessionManager"),
                          QStringLiteral("/org/xfce/SessionManager")};
    MockPeer mock(bus, BusRole::Session, xfce.service,
                  {xfce.service, xfce.path, QStringLiteral("org.xfce.Session.Manager")});
    ASSERT_TRUE(mock.waitUntilServing()) << mock.failure().toStdString();
    const QTemporaryDir scratch;
    // The mock creates this file when the request arrives. It cannot be asked over the bus at that
    // point, since it answers nothing else while it holds the call.
    const QString asked = scratch.filePath(QStringLiteral("asked"));
    const HeldAnswer held;
    // The file is created first and the hold follows, so its existence means that the answer is
    // now being held. The path is filled in before the held code is appended, which leaves that
    // code untouched.
    ASSERT_TRUE(addMockMethod(bus.connection(), xfce, QStringLiteral("org.xfce.Session.Manager"),
                              QStringLiteral("Shutdown"), QStringLiteral("b"), {},
                              QStringLiteral("open('%1', 'w').close()\n").arg(asked) + held.code())
                    .isEmpty());
    StderrCapture standardError;
    FailureLog failures;
    PowerActions actions(bus.connection(), testPeers().systemBus());
    actions.setListener(&failures);

    // Measures the event loop from inside: each tick restarts the clock and keeps the longest gap
    // seen. While the loop is blocked no tick comes, and the next one records the whole pause.
    QElapsedTimer sinceTick;
    qint64 longestPause = 0;
    QTimer ticker;
    ticker.setInterval(20);
    QObject::connect(&ticker, &QTimer::timeout, &ticker,
                     [&] { longestPause = std::max(longestPause, sinceTick.restart()); });
    // Started before the ticker, so that the first tick already reads a running clock.
    sinceTick.start();
    ticker.start();

    QElapsedTimer clock;
    clock.start();
    actions.perform(0);
    // The mock may hold its answer for up to 10 s, so a perform() that waited for it would be far
    // over this limit, while a loaded machine still has room below it.
    EXPECT_LT(clock.elapsed(), 1000);

    // Turns the event loop while the answer is outstanding; this is the stretch in which the ticks
    // matter.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(asked); }, answerTimeoutMs));
    // Released from the event loop, which a wait for the answer would hold up until the mock
    // gives up holding it; answered once the mock has answered the request.
    held.release();
    EXPECT_TRUE(roundTrip(bus.connection(), xfce.service));
    // Generous against the 20 ms interval, to allow for a busy machine, yet well below the time
    // for which the answer could be held.
    EXPECT_LT(longestPause, 1000);

    EXPECT_EQ(toCalls(mockCalls(bus.connection(), xfce)), Calls{"Shutdown(true)"});
    // Brings logind up to date before its log is read, so that the empty list below means that
    // nothing was sent to it.
    EXPECT_TRUE(roundTrip(testPeers().systemBus(), logindManager.service));
    EXPECT_EQ(toCalls(mockCalls(testPeers().systemBus(), logindManager)), Calls{});
    EXPECT_EQ(failures.messages, Calls{});
    EXPECT_EQ(reportLines(standardError.text()), Calls{});
}

// Which session manager runs is followed while the program runs: one that starts after
// PowerActions was made takes the next request, and once it has gone logind takes the one after.
TEST(SessionManagerChange, IsFollowedBetweenRequests) {
    const QString failure = testPeers().prepare(Desktop::NoSessionManager);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    TestBus bus(QStringLiteral("changing-session"));
    // The bus itself, which answers without any peer. A round trip to it also delivers the name
    // changes it announced earlier on this connection.
    const QString busService = QStringLiteral("org.freedesktop.DBus");
    PowerActions actions(bus.connection(), testPeers().systemBus());
    // The names owned at the start are known, and the owner changes watched, by now.
    ASSERT_TRUE(roundTrip(bus.connection(), busService));
    const MockObject xfce{QStringLiteral("org.xfce.SessionManager"),
                          QStringLiteral("/org/xfce/SessionManager")};
    // Started after PowerActions, so it can be known only through the bus's news of a new owner.
    auto mock = std::make_unique<MockPeer>(
        bus, BusRole::Session, xfce.service,
        QStringList{xfce.service, xfce.path, QStringLiteral("org.xfce.Session.Manager")});
    ASSERT_TRUE(mock->waitUntilServing()) << mock->failure().toStdString();
    // No code is given, so the method just logs the call and returns nothing, which counts as
    // success.
    ASSERT_TRUE(addMockMethod(bus.connection(), xfce, QStringLiteral("org.xfce.Session.Manager"),
                              QStringLiteral("Shutdown"), QStringLiteral("b"))
                    .isEmpty());
    // Lets the news of the new owner reach PowerActions before the request; otherwise the request
    // could still go to logind.
    ASSERT_TRUE(roundTrip(bus.connection(), busService));
    StderrCapture standardError;

    actions.perform(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mockCalls(bus.connection(), xfce).isEmpty(); },
                                answerTimeoutMs));
    // Read before the peer is ended, because its log is gone afterwards.
    EXPECT_EQ(toCalls(mockCalls(bus.connection(), xfce)), Calls{"Shutdown(true)"});

    mock.reset();
    // The bus tells of the name's release, on this connection, before it answers the question;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !bus.connection().interface()->isServiceRegistered(xfce.service).value(); },
        answerTimeoutMs));
    // the signal then waits in the event queue.
    QCoreApplication::processEvents();
    // A different action than before, so that the two requests cannot be mistaken for each other
    // in the logs.
    actions.perform(1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !mockCalls(testPeers().systemBus(), logindManager).isEmpty(); },
        answerTimeoutMs));
    // Also shows that the first request stayed away from logind: a PowerOff(false) would stand in
    // front of the reboot.
    EXPECT_EQ(toCalls(mockCalls(testPeers().systemBus(), logindManager)), Calls{"Reboot(false)"});
    EXPECT_EQ(reportLines(standardError.text()), Calls{});
}

} // namespace
