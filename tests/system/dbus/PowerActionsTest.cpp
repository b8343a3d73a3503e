#include "system/PowerActions.h"

#include "tests/support/StderrCapture.h"
#include "tests/system/dbus/MockControl.h"
#include "tests/system/dbus/MockPeer.h"
#include "tests/system/dbus/TestBus.h"
#include "tests/system/dbus/TestPeers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

constexpr int answerTimeoutMs = 10000;

// What the peers were asked, each as "Method(argument, ...)".
struct Recorded {
    Calls sessionManager;
    Calls logind;        // the manager; "%pid" stands for the id of this process
    Calls logindSession; // the session that logind names for this process

    std::size_t count() const {
        return sessionManager.size() + logind.size() + logindSession.size();
    }
    bool operator==(const Recorded&) const = default;
};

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

Calls toCalls(const QStringList& calls) {
    Calls converted;
    for (const QString& call : calls) {
        converted.push_back(call.toStdString());
    }
    return converted;
}

Recorded withThisPid(Recorded expected) {
    const std::string pid = std::to_string(QCoreApplication::applicationPid());
    for (std::string& call : expected.logind) {
        if (const auto at = call.find("%pid"); at != std::string::npos) {
            call.replace(at, 4, pid);
        }
    }
    return expected;
}

Recorded recordedCalls(const QDBusConnection& sessionBus, const std::vector<MockObject>& managers) {
    Recorded recorded;
    for (const MockObject& manager : managers) {
        const Calls calls = toCalls(mockCalls(sessionBus, manager));
        recorded.sessionManager.insert(recorded.sessionManager.end(), calls.begin(), calls.end());
    }
    const QDBusConnection system = testPeers().systemBus();
    recorded.logind = toCalls(mockCalls(system, logindManager));
    recorded.logindSession = toCalls(mockCalls(system, logindSession));
    return recorded;
}

// The lines this program wrote about its requests.
Calls reportLines(const std::string& text) {
    Calls lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (line.rfind("halvora:", 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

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

// The peers of one desktop, and PowerActions on the same connections that the test uses to ask
// the mocks: a call PowerActions sent is then always logged before the test asks for the log.
class OnDesktop {
protected:
    void prepare(Desktop desktop) {
        m_desktop = desktop;
        const QString failure = testPeers().prepare(desktop);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        m_actions = std::make_unique<PowerActions>(testPeers().sessionBus(desktop),
                                                   testPeers().systemBus());
    }

    PowerActions& actions() { return *m_actions; }

    Recorded recorded() const {
        return recordedCalls(testPeers().sessionBus(m_desktop),
                             testPeers().sessionObjects(m_desktop));
    }

    bool waitForCalls(std::size_t count) const {
        return QTest::qWaitFor([&] { return recorded().count() >= count; }, answerTimeoutMs);
    }

    // Lets every answer already given reach PowerActions, and whatever it sends in return reach
    // the peers, so that a call too many is seen.
    void settle() const {
        if (m_desktop != Desktop::NoSessionBus) {
            for (const MockObject& manager : testPeers().sessionObjects(m_desktop)) {
                EXPECT_TRUE(roundTrip(testPeers().sessionBus(m_desktop), manager.service));
            }
        }
        EXPECT_TRUE(roundTrip(testPeers().systemBus(), logindManager.service));
    }

    StderrCapture m_stderr;

private:
    Desktop m_desktop = Desktop::NoSessionManager;
    std::unique_ptr<PowerActions> m_actions;
};

struct RequestCase {
    Desktop desktop;
    int actionIndex;
    Recorded expected;
};

void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << desktopName(c.desktop) << ' ' << actionName(c.actionIndex);
}

class Requests : public OnDesktop, public testing::TestWithParam<RequestCase> {};

TEST_P(Requests, AskTheRunningSessionManagerElseLogindOnceAndSayNothing) {
    const RequestCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(prepare(c.desktop));
    const Recorded expected = withThisPid(c.expected);

    actions().perform(c.actionIndex);

    ASSERT_TRUE(waitForCalls(expected.count())) << testing::PrintToString(recorded());
    settle();
    EXPECT_EQ(recorded(), expected);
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
        RequestCase{Desktop::MateOrCinnamon, 0, {{"RequestShutdown()"}, {}, {}}},
        RequestCase{Desktop::MateOrCinnamon, 1, {{"RequestReboot()"}, {}, {}}},
        RequestCase{Desktop::MateOrCinnamon, 2, {{"Logout(1)"}, {}, {}}},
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
        return std::string(desktopName(info.param.desktop)) + "_" +
               actionName(info.param.actionIndex);
    });
// clang-format on

struct OutOfRangeCase {
    Desktop desktop;
    int actionIndex;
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

    actions().perform(c.actionIndex);
    actions().perform(0);

    ASSERT_TRUE(waitForCalls(c.powerOff.count())) << testing::PrintToString(recorded());
    settle();
    EXPECT_EQ(recorded(), c.powerOff);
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

enum class Refuser { SessionManager, LogindManager, LogindSession };

struct RefusalCase {
    const char* name;
    Desktop desktop;
    int actionIndex;
    Refuser refuser;
    const char* interface;
    const char* method;
    const char* inSignature;
    const char* outSignature;
    const char* errorName;
    const char* errorMessage;
    const char* report;
    Recorded expected;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class Refusals : public OnDesktop, public testing::TestWithParam<RefusalCase> {
protected:
    void refuse(const RefusalCase& c) {
        const QDBusConnection bus = c.refuser == Refuser::SessionManager
                                        ? testPeers().sessionBus(c.desktop)
                                        : testPeers().systemBus();
        const MockObject object = c.refuser == Refuser::SessionManager
                                      ? testPeers().sessionObjects(c.desktop).back()
                                  : c.refuser == Refuser::LogindManager ? logindManager
                                                                        : logindSession;
        const QString code =
            QStringLiteral("raise dbus.exceptions.DBusException('%1', name='%2')")
                .arg(QString::fromUtf8(c.errorMessage), QString::fromUtf8(c.errorName));
        const QString failure = addMockMethod(
            bus, object, QString::fromUtf8(c.interface), QString::fromUtf8(c.method),
            QString::fromUtf8(c.inSignature), QString::fromUtf8(c.outSignature), code);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }
};

// A refusal is written once, and nothing else is tried in its place.
TEST_P(Refusals, AreReportedOnStandardErrorAndChangeNothing) {
    const RefusalCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(prepare(c.desktop));
    ASSERT_NO_FATAL_FAILURE(refuse(c));
    const Recorded expected = withThisPid(c.expected);

    actions().perform(c.actionIndex);

    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !reportLines(m_stderr.text()).empty(); }, answerTimeoutMs))
        << testing::PrintToString(recorded());
    settle();
    EXPECT_EQ(reportLines(m_stderr.text()), Calls{c.report});
    EXPECT_EQ(recorded(), expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Peers, Refusals,
    testing::Values(
        RefusalCase{"XfceRefusesReboot", Desktop::Xfce, 1, Refuser::SessionManager,
                    "org.xfce.Session.Manager", "Restart", "b", "",
                    "org.xfce.SessionManager.Error.Failed",
                    "Session manager must be in idle state when requesting a restart",
                    "halvora: reboot request failed: org.xfce.SessionManager.Error.Failed: "
                    "Session manager must be in idle state when requesting a restart",
                    {{"Restart(true)"}, {}, {}}},
        // A message of several lines still makes one line.
        RefusalCase{"XfceRefusesLogOffAtLength", Desktop::Xfce, 2, Refuser::SessionManager,
                    "org.xfce.Session.Manager", "Logout", "bb", "",
                    "org.xfce.SessionManager.Error.Failed",
                    "Logging out is inhibited\\nby two applications",
                    "halvora: log off request failed: org.xfce.SessionManager.Error.Failed: "
                    "Logging out is inhibited by two applications",
                    {{"Logout(false, true)"}, {}, {}}},
        RefusalCase{"MateRefusesLogOff", Desktop::MateOrCinnamon, 2, Refuser::SessionManager,
                    "org.gnome.SessionManager", "Logout", "u", "",
                    "org.gnome.SessionManager.NotInRunning",
                    "Logout interface is only available during the Running phase",
                    "halvora: log off request failed: org.gnome.SessionManager.NotInRunning: "
                    "Logout interface is only available during the Running phase",
                    {{"Logout(1)"}, {}, {}}},
        RefusalCase{"LogindRefusesPowerOff", Desktop::NoSessionManager, 0, Refuser::LogindManager,
                    "org.freedesktop.login1.Manager", "PowerOff", "b", "",
                    "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired",
                    "Interactive authentication required.",
                    "halvora: power off request failed: "
                    "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired: "
                    "Interactive authentication required.",
                    {{}, {"PowerOff(false)"}, {}}},
        RefusalCase{"LogindRefusesGnomeReboot", Desktop::Gnome, 1, Refuser::LogindManager,
                    "org.freedesktop.login1.Manager", "Reboot", "b", "",
                    "org.freedesktop.login1.OperationInProgress",
                    "A shutdown or sleep operation is already in progress",
                    "halvora: reboot request failed: org.freedesktop.login1.OperationInProgress: "
                    "A shutdown or sleep operation is already in progress",
                    {{}, {"Reboot(false)"}, {}}},
        RefusalCase{"NoSessionForThisProgram", Desktop::NoSessionManager, 2,
                    Refuser::LogindManager, "org.freedesktop.login1.Manager", "GetSessionByPID",
                    "u", "o", "org.freedesktop.login1.NoSessionForPID",
                    "PID does not belong to any known session",
                    "halvora: log off request failed: org.freedesktop.login1.NoSessionForPID: "
                    "PID does not belong to any known session",
                    {{}, {"GetSessionByPID(%pid)"}, {}}},
        RefusalCase{"LogindRefusesTerminate", Desktop::NoSessionManager, 2,
                    Refuser::LogindSession, "org.freedesktop.login1.Session", "Terminate", "", "",
                    "org.freedesktop.DBus.Error.AccessDenied", "Permission denied",
                    "halvora: log off request failed: org.freedesktop.DBus.Error.AccessDenied: "
                    "Permission denied",
                    {{}, {"GetSessionByPID(%pid)"}, {"Terminate()"}}}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });
// clang-format on

struct NoBusCase {
    const char* name;
    bool busesOfTheEnvironment; // else connections made to no bus
    int actionIndex;
    const char* report;
};

void PrintTo(const NoBusCase& c, std::ostream* os) {
    *os << c.name;
}

class WithoutAnyBus : public testing::TestWithParam<NoBusCase> {};

// main() points the environment at no bus at all.
TEST_P(WithoutAnyBus, OneLineOnStandardError) {
    const NoBusCase& c = GetParam();
    StderrCapture standardError;
    auto actions = c.busesOfTheEnvironment
                       ? std::make_unique<PowerActions>()
                       : std::make_unique<PowerActions>(
                             QDBusConnection::connectToBus(QStringLiteral("disabled:"),
                                                           QStringLiteral("no-session-bus")),
                             QDBusConnection::connectToBus(QStringLiteral("disabled:"),
                                                           QStringLiteral("no-system-bus")));

    actions->perform(c.actionIndex);

    EXPECT_TRUE(QTest::qWaitFor([&] { return !reportLines(standardError.text()).empty(); },
                                answerTimeoutMs));
    EXPECT_EQ(reportLines(standardError.text()), Calls{c.report});
}

INSTANTIATE_TEST_SUITE_P(
    Connections, WithoutAnyBus,
    testing::Values(NoBusCase{"ConnectionsToNoBus", false, 0,
                              "halvora: power off request failed: "
                              "org.freedesktop.DBus.Error.Disconnected: Not connected to D-Bus "
                              "server"},
                    NoBusCase{"BusesOfTheEnvironment", true, 2,
                              "halvora: log off request failed: "
                              "org.freedesktop.DBus.Error.Disconnected: Not connected to D-Bus "
                              "server"}),
    [](const testing::TestParamInfo<NoBusCase>& info) { return std::string(info.param.name); });

// A session manager that takes its time to answer: perform() returns at once, the event loop
// goes on turning while the answer is awaited, and the late answer is no failure.
TEST(SlowSessionManager, IsNotWaitedFor) {
    const QString failure = testPeers().prepare(Desktop::NoSessionManager);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    TestBus bus(QStringLiteral("slow-session"));
    const MockObject xfce{QStringLiteral("org.xfce.SessionManager"),
                          QStringLiteral("/org/xfce/SessionManager")};
    MockPeer mock(bus, BusRole::Session, xfce.service,
                  {xfce.service, xfce.path, QStringLiteral("org.xfce.Session.Manager")});
    ASSERT_TRUE(mock.waitUntilServing()) << mock.failure().toStdString();
    const QTemporaryDir scratch;
    const QString asked = scratch.filePath(QStringLiteral("asked"));
    ASSERT_TRUE(addMockMethod(bus.connection(), xfce, QStringLiteral("org.xfce.Session.Manager"),
                              QStringLiteral("Shutdown"), QStringLiteral("b"), {},
                              QStringLiteral("open('%1', 'w').close(); time.sleep(2)").arg(asked))
                    .isEmpty());
    StderrCapture standardError;
    PowerActions actions(bus.connection(), testPeers().systemBus());

    QElapsedTimer sinceTick;
    qint64 longestPause = 0;
    QTimer ticker;
    ticker.setInterval(20);
    QObject::connect(&ticker, &QTimer::timeout, &ticker,
                     [&] { longestPause = std::max(longestPause, sinceTick.restart()); });
    sinceTick.start();
    ticker.start();

    QElapsedTimer clock;
    clock.start();
    actions.perform(0);
    EXPECT_LT(clock.elapsed(), 1000);

    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(asked); }, answerTimeoutMs));
    // Answered once the mock has slept and answered the request.
    EXPECT_TRUE(roundTrip(bus.connection(), xfce.service));
    EXPECT_LT(longestPause, 1000);

    EXPECT_EQ(toCalls(mockCalls(bus.connection(), xfce)), Calls{"Shutdown(true)"});
    EXPECT_TRUE(roundTrip(testPeers().systemBus(), logindManager.service));
    EXPECT_EQ(toCalls(mockCalls(testPeers().systemBus(), logindManager)), Calls{});
    EXPECT_EQ(reportLines(standardError.text()), Calls{});
}

} // namespace
