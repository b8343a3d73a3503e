// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/PowerActions.h"

#include "core/EchoedText.h"
#include "system/ExpiryLog.h"

#include <QCoreApplication>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <cstddef>
#include <cstdio>
#include <optional>

namespace {

const QString busService = QStringLiteral("org.freedesktop.DBus");
const QString busPath = QStringLiteral("/org/freedesktop/DBus");
const QString logindService = QStringLiteral("org.freedesktop.login1");
const QString logindPath = QStringLiteral("/org/freedesktop/login1");
const QString logindManager = QStringLiteral("org.freedesktop.login1.Manager");

// logind's refusal for a lock names the lock's holder, its program and its reason: long enough
// for those to stay whole.
constexpr std::size_t RefusalCharacters = 200;

const QString logindPeer = QStringLiteral("systemd-logind");
const QString sessionManagerPeer = QStringLiteral("the session manager");

QString actionName(SessionEnd end) {
    return QString::fromLatin1(sessionEndName(end));
}

bool isError(const QDBusMessage& answer) {
    return answer.type() == QDBusMessage::ErrorMessage;
}

// Nobody owns the name, and the bus cannot start anyone for it.
bool isAbsent(const QDBusError& error) {
    return error.type() == QDBusError::ServiceUnknown ||
           error.name() == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner");
}

// No answer came in time, or the peer left the bus before it answered.
bool isUnanswered(const QDBusError& error) {
    return error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout ||
           error.type() == QDBusError::TimedOut;
}

QString seconds(std::chrono::milliseconds duration) {
    return QString::number(static_cast<double>(duration.count()) / 1000.0);
}

// The peer left the bus with the call unanswered: the bus itself then answers "no reply" in its
// place, where Qt's own "no reply", when the time for an answer is up, comes from no sender.
bool peerLeftUnanswered(const QDBusMessage& answer) {
    return isUnanswered(QDBusError(answer)) && answer.service() == busService;
}

// One short line, whatever the peer put into its message.
QString failureMessage(SessionEnd end, const QString& peer, const QDBusMessage& answer,
                       std::chrono::milliseconds answerTimeout) {
    const QDBusError error(answer);
    const QString action = actionName(end);
    if (error.type() == QDBusError::Disconnected) {
        return QStringLiteral("%1 could not be requested: there is no system bus").arg(action);
    }
    if (isAbsent(error)) {
        return QStringLiteral("%1 could not be requested: %2 is not running").arg(action, peer);
    }
    if (peerLeftUnanswered(answer)) {
        return QStringLiteral("%1 got no answer: %2 went away before answering").arg(action, peer);
    }
    if (isUnanswered(error)) {
        return QStringLiteral("%1 got no answer from %2 within %3 s")
            .arg(action, peer, seconds(answerTimeout));
    }
    // The peer's text as one line of readable length: its line breaks as spaces, any other control
    // character shown as an escape, so that it neither fills the box nor writes into the user's
    // terminal.
    const QString reason = QString::fromStdString(
        echoedText(error.message().simplified().toStdString(), RefusalCharacters));
    return QStringLiteral("%1 was refused by %2: %3")
        .arg(action, peer, reason.isEmpty() ? error.name() : reason);
}

} // namespace

namespace {
std::chrono::milliseconds programAnswerTimeout = PowerActions::defaultAnswerTimeout;
} // namespace

void PowerActions::setProgramAnswerTimeout(std::chrono::milliseconds timeout) {
    programAnswerTimeout = timeout;
}

PowerActions::PowerActions(QObject* parent)
    : PowerActions(QDBusConnection::sessionBus(), QDBusConnection::systemBus(),
                   programAnswerTimeout, parent) {}

PowerActions::PowerActions(const QDBusConnection& sessionBus, const QDBusConnection& systemBus,
                           std::chrono::milliseconds answerTimeout, QObject* parent)
    : QObject(parent)
    , m_sessionBus(sessionBus)
    , m_systemBus(systemBus)
    , m_answerTimeout(answerTimeout)
    , m_sessionManager(new SessionManagerWatch(sessionBus, this)) {}

void PowerActions::setListener(PowerActionListener* listener) {
    m_listener = listener;
}

void PowerActions::perform(int actionIndex) {
    const std::optional<SessionEnd> chosen = sessionEndAt(actionIndex);
    if (!chosen) {
        return;
    }
    const SessionEnd end = *chosen;
    logExpiryStep("power-begin");
    if (const std::optional<const SessionManager*> running = m_sessionManager->running()) {
        ask(*running, end);
        return;
    }
    const QDBusMessage listNames = QDBusMessage::createMethodCall(busService, busPath, busService,
                                                                  QStringLiteral("ListNames"));
    // Without a session bus there is no session manager either: logind alone can end the session.
    call(m_sessionBus, listNames, [this, end](const QDBusMessage& answer) {
        ask(isError(answer) ? nullptr
                            : runningSessionManager(answer.arguments().value(0).toStringList()),
            end);
    });
}

void PowerActions::ask(const SessionManager* manager, SessionEnd end) {
    logExpiryStep("power-chosen");
    if (manager) {
        askSessionManager(*manager, end);
    } else {
        askLogind(end);
    }
    logExpiryStep("power-sent");
}

void PowerActions::call(const QDBusConnection& bus, const QDBusMessage& message,
                        AnswerHandler onAnswer) {
    const QDBusPendingCall pending =
        bus.asyncCall(message, static_cast<int>(m_answerTimeout.count()));
    // A call that fails before it is sent, for want of a connection, is finished at once, and Qt
    // never emits finished() for it.
    if (pending.isFinished()) {
        onAnswer(pending.reply());
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(pending, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [watcher, onAnswer = std::move(onAnswer)] {
                watcher->deleteLater();
                onAnswer(watcher->reply());
            });
}

void PowerActions::askSessionManager(const SessionManager& manager, SessionEnd end) {
    const SessionManagerRequest& request = manager.requests.at(static_cast<std::size_t>(end));
    QDBusMessage message = QDBusMessage::createMethodCall(manager.service, manager.path,
                                                          manager.interface, request.method);
    message.setArguments(request.arguments);
    if (!manager.replies) {
        // Sending fails only without a connection: then there is no session manager to ask.
        if (!m_sessionBus.send(message)) {
            askLogind(end);
        }
        return;
    }
    call(m_sessionBus, message, [this, &manager, end](const QDBusMessage& answer) {
        if (!isError(answer)) {
            return;
        }
        const QDBusError error(answer);
        // A session manager that is gone is no session manager; one without this request (GNOME's
        // has none for power off and reboot that asks the user nothing) leaves it to logind. Any
        // other error is the desktop refusing, which logind must not overrule.
        if (isAbsent(error) || error.type() == QDBusError::Disconnected ||
            error.type() == QDBusError::UnknownMethod) {
            askLogind(end);
        } else if (isUnanswered(error)) {
            askLogindUnlessStillRunning(manager, end, answer);
        } else {
            fail(end, sessionManagerPeer, answer);
        }
    });
}

// The bus also says "no reply" when the peer leaves it with the request unanswered: then the
// session manager is gone, and logind takes the request.
void PowerActions::askLogindUnlessStillRunning(const SessionManager& manager, SessionEnd end,
                                               const QDBusMessage& unanswered) {
    QDBusMessage hasOwner = QDBusMessage::createMethodCall(busService, busPath, busService,
                                                           QStringLiteral("NameHasOwner"));
    hasOwner << manager.service;
    call(m_sessionBus, hasOwner, [this, end, unanswered](const QDBusMessage& answer) {
        if (!isError(answer) && answer.arguments().value(0).toBool()) {
            fail(end, sessionManagerPeer, unanswered);
        } else {
            askLogind(end);
        }
    });
}

void PowerActions::askLogind(SessionEnd end) {
    if (end == SessionEnd::LogOff) {
        QDBusMessage sessionOfThisProgram = QDBusMessage::createMethodCall(
            logindService, logindPath, logindManager, QStringLiteral("GetSessionByPID"));
        sessionOfThisProgram << static_cast<quint32>(QCoreApplication::applicationPid());
        call(m_systemBus, sessionOfThisProgram, [this](const QDBusMessage& answer) {
            if (isError(answer)) {
                fail(SessionEnd::LogOff, logindPeer, answer);
            } else {
                terminateSession(answer.arguments().value(0).value<QDBusObjectPath>());
            }
        });
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(
        logindService, logindPath, logindManager,
        end == SessionEnd::PowerOff ? QStringLiteral("PowerOff") : QStringLiteral("Reboot"));
    message << false; // not interactive: an unattended timer cannot answer a password prompt
    call(m_systemBus, message, failIfLogindRefuses(end));
}

void PowerActions::terminateSession(const QDBusObjectPath& session) {
    const QDBusMessage terminate = QDBusMessage::createMethodCall(
        logindService, session.path(), QStringLiteral("org.freedesktop.login1.Session"),
        QStringLiteral("Terminate"));
    call(m_systemBus, terminate, failIfLogindRefuses(SessionEnd::LogOff));
}

PowerActions::AnswerHandler PowerActions::failIfLogindRefuses(SessionEnd end) {
    return [this, end](const QDBusMessage& answer) {
        if (isError(answer)) {
            fail(end, logindPeer, answer);
        }
    };
}

// Standard error first, so that the line stands before whatever the listener shows.
void PowerActions::fail(SessionEnd end, const QString& peer, const QDBusMessage& answer) {
    const QString message = failureMessage(end, peer, answer, m_answerTimeout);
    const QByteArray line =
        "halvora: " + message.toUtf8() + " (" + QDBusError(answer).name().toUtf8() + ")\n";
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
    if (m_listener) {
        m_listener->powerActionFailed(message.toStdString());
    }
}
