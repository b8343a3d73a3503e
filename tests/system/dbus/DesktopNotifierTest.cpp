// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/dbus/DesktopNotifier.h"

#include "tests/system/dbus/MockControl.h"
#include "tests/system/dbus/MockPeer.h"
#include "tests/system/dbus/TestBus.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QVariantMap>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

const QString notifications = QStringLiteral("org.freedesktop.Notifications");
const MockObject serverObject{notifications, QStringLiteral("/org/freedesktop/Notifications")};
// What GetCapabilities answers: a desktop's server with buttons, and one without.
const QString withActions = QStringLiteral("body actions");
const QString withoutActions = QStringLiteral("body");
const std::string summary = "Halvora";
const std::string body = "PowerOff in 42 seconds, at 23:30:00.";
const QString notifierConnection = QStringLiteral("notifier");
constexpr int waitMs = 10000;
// Longer than any of the notifier's own steps may take, shorter than a wait for the server would.
constexpr qint64 withoutWaitingMs = 1000;

// The template's Notify, after `wait`: a busy server.
QString notifyAnsweringAfter(const QString& wait) {
    return wait + QStringLiteral("\n"
                                 "if args[1]:\n"
                                 "    ret = args[1]\n"
                                 "else:\n"
                                 "    ret = self.next_id\n"
                                 "    self.next_id += 1\n");
}

QString notifyAnsweringAfter(double seconds) {
    return notifyAnsweringAfter(QStringLiteral("__import__('time').sleep(%1)").arg(seconds));
}

// One Notify call as the server got it.
struct Notified {
    uint replaces = 0;
    std::string summary;
    std::string body;
    std::vector<std::string> actions;
    int urgency = -1;
    int expireTimeout = 0;
    bool operator==(const Notified&) const = default;
};

void PrintTo(const Notified& notified, std::ostream* os) {
    *os << "Notify(replaces " << notified.replaces << ", \"" << notified.summary << "\", \""
        << notified.body << "\", actions {";
    for (const std::string& action : notified.actions) {
        *os << ' ' << action;
    }
    *os << " }, urgency " << notified.urgency << ", expires " << notified.expireTimeout << ')';
}

// What the server was asked, in order: each Notify and each CloseNotification with its number.
struct ServerCalls {
    int capabilityQuestions = 0;
    std::vector<Notified> notified;
    std::vector<uint> closed;
    std::vector<std::string> order; // "Notify" and "CloseNotification"
};

Notified notifiedOf(const QVariantList& arguments) {
    Notified notified;
    notified.replaces = arguments.value(1).toUInt();
    notified.summary = arguments.value(3).toString().toStdString();
    notified.body = arguments.value(4).toString().toStdString();
    for (const QString& action : arguments.value(5).toStringList()) {
        notified.actions.push_back(action.toStdString());
    }
    const auto hints = qdbus_cast<QVariantMap>(arguments.value(6).value<QDBusArgument>());
    notified.urgency = hints.value(QStringLiteral("urgency"), -1).toInt();
    notified.expireTimeout = arguments.value(7).toInt();
    return notified;
}

Notified warning(uint replaces, const std::string& shownBody, std::vector<std::string> actions,
                 int expireTimeout) {
    return {replaces, summary, shownBody, std::move(actions), 2, expireTimeout};
}

const std::vector<std::string> cancelAction{"cancel", "Cancel"};

class DesktopNotifierTest : public testing::Test {
protected:
    explicit DesktopNotifierTest(const QString& busConfig = QStringLiteral(HALVORA_TEST_BUS_CONFIG))
        : m_bus(QStringLiteral("notifications"), busConfig) {}

    void SetUp() override {
        ASSERT_FALSE(m_bus.address().isEmpty()) << m_bus.failure().toStdString();
    }

    void TearDown() override {
        m_notifier.reset();
        QDBusConnection::disconnectFromBus(notifierConnection);
    }

    // A server takes the name; ended with the test, or by stopServer().
    void startServer(const QString& capabilities) {
        m_server = std::make_unique<MockPeer>(
            m_bus, BusRole::Session, notifications,
            QStringList{QStringLiteral("--template"), QStringLiteral("notification_daemon"),
                        QStringLiteral("-p"),
                        QStringLiteral("{\"capabilities\": \"%1\"}").arg(capabilities)});
        ASSERT_TRUE(m_server->waitUntilServing()) << m_server->failure().toStdString();
    }

    void stopServer() { m_server.reset(); }

    QString replaceServerMethod(const QString& name, const QString& inSignature,
                                const QString& outSignature, const QString& code) {
        return addMockMethod(m_bus.connection(), serverObject, notifications, name, inSignature,
                             outSignature, code);
    }

    // Made at the first use, with a connection of its own, as the program's.
    DesktopNotifier& notifier() {
        if (!m_notifier) {
            m_notifier = std::make_unique<DesktopNotifier>(
                QDBusConnection::connectToBus(m_bus.address(), notifierConnection), m_exitWait);
            m_cancels =
                std::make_unique<QSignalSpy>(m_notifier.get(), &DesktopNotifier::cancelRequested);
        }
        return *m_notifier;
    }

    int cancels() const { return m_cancels ? static_cast<int>(m_cancels->count()) : 0; }

    // Everything the server sent the notifier before now has reached it and been handled.
    void settle() { ASSERT_TRUE(roundTrip(QDBusConnection(notifierConnection), notifications)); }

    ServerCalls serverCalls() {
        const MockLog log = mockLog(m_bus.connection(), serverObject);
        EXPECT_TRUE(log.failure.isEmpty()) << log.failure.toStdString();
        ServerCalls calls;
        for (const MockCall& call : log.calls) {
            if (call.method == QStringLiteral("GetCapabilities")) {
                ++calls.capabilityQuestions;
                continue;
            }
            if (call.method == QStringLiteral("Notify")) {
                calls.notified.push_back(notifiedOf(call.arguments));
            } else if (call.method == QStringLiteral("CloseNotification")) {
                calls.closed.push_back(call.arguments.value(0).toUInt());
            } else {
                continue;
            }
            calls.order.push_back(call.method.toStdString());
        }
        return calls;
    }

    // Waits until the server has got `count` calls of Notify and CloseNotification.
    ServerCalls waitForServerCalls(std::size_t count) {
        ServerCalls calls;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                calls = serverCalls();
                return calls.order.size() >= count;
            },
            waitMs))
            << "the server got " << calls.order.size() << " of " << count << " calls";
        return calls;
    }

    // The server says this of one of its notifications.
    void serverSays(const QString& signal, const QString& signature, const QVariantList& args) {
        ASSERT_EQ(callMock(m_bus.connection(), serverObject, QStringLiteral("EmitSignal"),
                           {notifications, signal, signature, args}),
                  QString());
        settle();
    }

    void serverInvokes(uint id, const QString& key) {
        serverSays(QStringLiteral("ActionInvoked"), QStringLiteral("us"), {id, key});
    }

    // Another application's notification on the server: the number the server gives it.
    uint otherApplicationsNotification() {
        QDBusMessage notify = QDBusMessage::createMethodCall(
            notifications, serverObject.path, notifications, QStringLiteral("Notify"));
        notify << QStringLiteral("Other") << 0U << QString() << QStringLiteral("Mail")
               << QStringLiteral("Unread: 3") << QStringList{} << QVariantMap{} << -1;
        const QDBusMessage answer = m_bus.connection().call(notify);
        EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
        return answer.arguments().value(0).toUInt();
    }

    TestBus m_bus;
    HeldAnswer m_held;
    std::chrono::milliseconds m_exitWait = DesktopNotifier::defaultExitWait;
    std::unique_ptr<MockPeer> m_server;
    std::unique_ptr<DesktopNotifier> m_notifier;
    std::unique_ptr<QSignalSpy> m_cancels;
};

// A session bus that starts the server at the first call, as a desktop's does.
class ServerOnDemandTest : public DesktopNotifierTest {
protected:
    ServerOnDemandTest()
        : DesktopNotifierTest(QStringLiteral(HALVORA_NOTIFICATIONS_ON_DEMAND_BUS_CONFIG)) {}

    void TearDown() override {
        DesktopNotifierTest::TearDown();
        const QDBusReply<uint> pid = m_bus.connection().interface()->servicePid(notifications);
        if (pid.isValid()) {
            kill(static_cast<pid_t>(pid.value()), SIGTERM);
        }
    }
};

TEST_F(ServerOnDemandTest, TheServerThatTheFirstQuestionStartsIsAskedOnceAndShowsTheWarning) {
    notifier().show(summary, body);
    const ServerCalls shown = waitForServerCalls(1);
    EXPECT_EQ(shown.notified, std::vector<Notified>{warning(0, body, cancelAction, 0)});
    EXPECT_EQ(shown.capabilityQuestions, 1);
}

TEST_F(DesktopNotifierTest, AWarningWantedWhileNoServerRunsIsShownByTheFirstThatComes) {
    notifier().show(summary, body);
    settle(); // the bus has said that nobody serves the name
    startServer(withActions);
    EXPECT_EQ(waitForServerCalls(1).notified,
              std::vector<Notified>{warning(0, body, cancelAction, 0)});
}

// What the server offers decides where the user cancels: its button, or the window, said in the
// body. A warning with a button stays until withdrawn; one without gets the server's own time, as a
// never-expiring notification without actions becomes a dialog of buttons on some servers.
struct ServerKind {
    const char* name;
    QString capabilities;
    Notified shown;
    std::string body = ::body;
};

void PrintTo(const ServerKind& kind, std::ostream* os) {
    *os << kind.name;
}

class ServerKindTest : public DesktopNotifierTest,
                       public testing::WithParamInterface<ServerKind> {};

TEST_P(ServerKindTest, TheWarningFitsWhatTheServerOffersAndIsClosedWhenWithdrawn) {
    startServer(GetParam().capabilities);
    notifier().show(summary, GetParam().body);
    const ServerCalls shown = waitForServerCalls(1);
    ASSERT_EQ(shown.notified, std::vector<Notified>{GetParam().shown});
    settle();
    serverInvokes(1, QStringLiteral("default"));
    EXPECT_EQ(cancels(), 0) << "only the Cancel action cancels";
    notifier().withdraw();
    EXPECT_EQ(waitForServerCalls(2).closed, std::vector<uint>{1});
}

INSTANTIATE_TEST_SUITE_P(
    DesktopNotifier, ServerKindTest,
    testing::Values(ServerKind{"WithActions", withActions, warning(0, body, cancelAction, 0)},
                    ServerKind{"WithoutActions", withoutActions,
                               warning(0, body + " Cancel it in the Halvora window.", {}, -1)},
                    // a text of another program's, such as a lock's reason, is never markup
                    ServerKind{"WithMarkup", QStringLiteral("body body-markup actions"),
                               warning(0, "&lt;i&gt;Updater&lt;/i&gt; &amp; co", cancelAction, 0),
                               "<i>Updater</i> & co"},
                    ServerKind{"WithoutMarkup", withActions,
                               warning(0, "<i>Updater</i> & co", cancelAction, 0),
                               "<i>Updater</i> & co"}),
    [](const testing::TestParamInfo<ServerKind>& info) { return std::string(info.param.name); });

TEST_F(DesktopNotifierTest, TheServersCancelCancelsAlsoWhenItNumbersEveryNotificationZero) {
    startServer(withActions);
    ASSERT_EQ(replaceServerMethod(QStringLiteral("Notify"), QStringLiteral("susssasa{sv}i"),
                                  QStringLiteral("u"), QStringLiteral("ret = 0")),
              QString());
    notifier().show(summary, body);
    waitForServerCalls(1);
    settle();
    serverInvokes(0, QStringLiteral("cancel"));
    EXPECT_EQ(cancels(), 1);
    notifier().withdraw();
    EXPECT_EQ(waitForServerCalls(2).closed, std::vector<uint>{0});
}

TEST_F(DesktopNotifierTest, WithdrawingDoesNotWaitForAServerThatIsSlowToClose) {
    startServer(withActions);
    ASSERT_EQ(replaceServerMethod(QStringLiteral("CloseNotification"), QStringLiteral("u"), {},
                                  m_held.code()),
              QString());
    notifier().show(summary, body);
    waitForServerCalls(1);
    settle();
    QElapsedTimer withdrawing;
    withdrawing.start();
    notifier().withdraw();
    EXPECT_LT(withdrawing.elapsed(), withoutWaitingMs);
    m_held.release();
    EXPECT_EQ(waitForServerCalls(2).closed, std::vector<uint>{1});
}

TEST_F(DesktopNotifierTest, AWarningWithdrawnBeforeTheServerAnsweredIsClosedWhenTheAnswerComes) {
    startServer(withActions);
    ASSERT_EQ(replaceServerMethod(QStringLiteral("Notify"), QStringLiteral("susssasa{sv}i"),
                                  QStringLiteral("u"), notifyAnsweringAfter(m_held.code())),
              QString());
    QElapsedTimer showing;
    showing.start();
    notifier().show(summary, body);
    settle(); // the capabilities are known and the Notify is out
    notifier().withdraw();
    EXPECT_LT(showing.elapsed(), withoutWaitingMs);
    m_held.release();
    const ServerCalls calls = waitForServerCalls(2);
    EXPECT_EQ(calls.order, (std::vector<std::string>{"Notify", "CloseNotification"}));
    EXPECT_EQ(calls.closed, std::vector<uint>{1});
}

TEST_F(DesktopNotifierTest, CancelOnALateAnsweredWarningCancelsAndItIsClosedWhenWithdrawn) {
    startServer(withActions);
    ASSERT_EQ(replaceServerMethod(QStringLiteral("Notify"), QStringLiteral("susssasa{sv}i"),
                                  QStringLiteral("u"), notifyAnsweringAfter(2.5)),
              QString());
    notifier().show(summary, body);
    settle(); // the capabilities are known and the Notify is out
    // The server emits it once it has answered the Notify, past the two seconds that calls were
    // once given.
    serverInvokes(1, QStringLiteral("cancel"));
    EXPECT_EQ(cancels(), 1);
    notifier().withdraw();
    EXPECT_EQ(waitForServerCalls(2).closed, std::vector<uint>{1});
}

TEST_F(DesktopNotifierTest, AShowWhileTheServerHasNotAnsweredReplacesTheWarningWhenItAnswers) {
    startServer(withActions);
    ASSERT_EQ(replaceServerMethod(QStringLiteral("Notify"), QStringLiteral("susssasa{sv}i"),
                                  QStringLiteral("u"), notifyAnsweringAfter(m_held.code())),
              QString());
    const std::string later = "PowerOff was due while the computer was asleep.";
    notifier().show(summary, body);
    settle(); // the capabilities are known and the first Notify is out
    notifier().show(summary, later);
    m_held.release();
    const ServerCalls shown = waitForServerCalls(2);
    EXPECT_EQ(shown.notified, (std::vector<Notified>{warning(0, body, cancelAction, 0),
                                                     warning(1, later, cancelAction, 0)}));
    settle();
    notifier().withdraw();
    const ServerCalls calls = waitForServerCalls(3);
    EXPECT_EQ(calls.order, (std::vector<std::string>{"Notify", "Notify", "CloseNotification"}));
    EXPECT_EQ(calls.closed, std::vector<uint>{1});
}

TEST_F(DesktopNotifierTest, SignalsOfAnotherConnectionAboutTheSameNumberAreIgnored) {
    startServer(withActions);
    notifier().show(summary, body);
    waitForServerCalls(1);
    settle();
    const QDBusConnection other = m_bus.connection();
    for (const auto& [name, arguments] :
         {std::pair{QStringLiteral("NotificationClosed"), QVariantList{1U, 2U}},
          std::pair{QStringLiteral("ActionInvoked"), QVariantList{1U, QStringLiteral("cancel")}}}) {
        QDBusMessage signal = QDBusMessage::createSignal(serverObject.path, notifications, name);
        signal.setArguments(arguments);
        ASSERT_TRUE(other.send(signal));
    }
    ASSERT_TRUE(roundTrip(QDBusConnection(notifierConnection), other.baseService()));
    EXPECT_EQ(cancels(), 0);
    // The notifier still knows its warning: the server's own Cancel cancels.
    serverInvokes(1, QStringLiteral("cancel"));
    EXPECT_EQ(cancels(), 1);
}

TEST_F(DesktopNotifierTest, ARestartedServerShowsTheWarningAgainAndItsOldNumberMeansNothing) {
    startServer(withActions);
    const uint earlier = otherApplicationsNotification();
    notifier().show(summary, body);
    waitForServerCalls(1);
    settle();
    stopServer();
    startServer(withActions);
    const ServerCalls shownAgain = waitForServerCalls(1);
    EXPECT_EQ(shownAgain.notified, std::vector<Notified>{warning(0, body, cancelAction, 0)});
    settle();
    // The new server gives another application's notification the number that the warning had on
    // the old one, 2; the warning is its 1.
    const uint other = otherApplicationsNotification();
    ASSERT_EQ(other, earlier + 1);
    serverInvokes(other, QStringLiteral("cancel"));
    EXPECT_EQ(cancels(), 0);
    serverInvokes(1, QStringLiteral("cancel"));
    EXPECT_EQ(cancels(), 1);
    notifier().withdraw();
    EXPECT_EQ(waitForServerCalls(2).closed, std::vector<uint>{1});
}

// At exit the notifier waits a moment, but no longer, for an answer that names a warning to close.
struct ExitCase {
    const char* name;
    // none: the server answers once the notifier has gone
    std::optional<double> answerAfterSeconds;
    // the notifier's moment at exit
    std::chrono::milliseconds exitWait;
    std::vector<uint> closed;
};

void PrintTo(const ExitCase& exitCase, std::ostream* os) {
    *os << exitCase.name;
}

class ExitTest : public DesktopNotifierTest, public testing::WithParamInterface<ExitCase> {};

TEST_P(ExitTest, AWarningStillUnansweredAtExitIsClosedIfTheAnswerComesInAMoment) {
    startServer(withActions);
    const std::optional<double> answerAfter = GetParam().answerAfterSeconds;
    m_exitWait = GetParam().exitWait;
    ASSERT_EQ(replaceServerMethod(QStringLiteral("Notify"), QStringLiteral("susssasa{sv}i"),
                                  QStringLiteral("u"),
                                  answerAfter ? notifyAnsweringAfter(*answerAfter)
                                              : notifyAnsweringAfter(m_held.code())),
              QString());
    notifier().show(summary, body);
    settle(); // the capabilities are known and the Notify is out
    QElapsedTimer exiting;
    exiting.start();
    m_notifier.reset();
    EXPECT_LT(exiting.elapsed(), 2 * withoutWaitingMs);
    if (!answerAfter) {
        m_held.release();
    }
    // The server takes its calls one by one: once it tells them, the Notify has been answered,
    // and a close that was sent has arrived.
    EXPECT_EQ(waitForServerCalls(1 + GetParam().closed.size()).closed, GetParam().closed);
}

INSTANTIATE_TEST_SUITE_P(
    DesktopNotifier, ExitTest,
    // An answer once the notifier has gone is too late for any moment at exit: a short one is
    // waited out sooner.
    testing::Values(ExitCase{"AnsweredSoon", 0.3, DesktopNotifier::defaultExitWait, {1}},
                    ExitCase{"AnsweredTooLate", std::nullopt, std::chrono::milliseconds(200), {}}),
    [](const testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

} // namespace
