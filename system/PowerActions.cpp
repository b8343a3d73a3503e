#include "system/PowerActions.h"

#include "system/ExpiryLog.h"

#include <QCoreApplication>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <cstdio>

namespace {

const QString logindService = QStringLiteral("org.freedesktop.login1");
const QString logindPath = QStringLiteral("/org/freedesktop/login1");
const QString logindManager = QStringLiteral("org.freedesktop.login1.Manager");

const char* requestName(SessionEnd end) {
    switch (end) {
    case SessionEnd::PowerOff:
        return "power off";
    case SessionEnd::Reboot:
        return "reboot";
    case SessionEnd::LogOff:
        return "log off";
    }
    return "";
}

// One line, whatever the peer put into its message.
void reportFailure(SessionEnd end, const QDBusError& error) {
    const QByteArray line = QByteArrayLiteral("halvora: ") + requestName(end) +
                            " request failed: " + error.name().toUtf8() + ": " +
                            error.message().simplified().toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
}

bool isError(const QDBusMessage& answer) {
    return answer.type() == QDBusMessage::ErrorMessage;
}

std::function<void(const QDBusMessage&)> reportIfRefused(SessionEnd end) {
    return [end](const QDBusMessage& answer) {
        if (isError(answer)) {
            reportFailure(end, QDBusError(answer));
        }
    };
}

} // namespace

PowerActions::PowerActions(QObject* parent)
    : PowerActions(QDBusConnection::sessionBus(), QDBusConnection::systemBus(), parent) {}

PowerActions::PowerActions(const QDBusConnection& sessionBus, const QDBusConnection& systemBus,
                           QObject* parent)
    : QObject(parent)
    , m_sessionBus(sessionBus)
    , m_systemBus(systemBus)
    , m_sessionManager(new SessionManagerWatch(sessionBus, this)) {}

void PowerActions::perform(int actionIndex) {
    if (actionIndex < 0 || actionIndex > 2) {
        return;
    }
    const auto end = static_cast<SessionEnd>(actionIndex);
    logExpiryStep("power-begin");
    if (const std::optional<const SessionManager*> running = m_sessionManager->running()) {
        ask(*running, end);
        return;
    }
    const QDBusMessage listNames = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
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
    const QDBusPendingCall pending = bus.asyncCall(message);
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
        if (!m_sessionBus.send(message)) {
            reportFailure(end, m_sessionBus.lastError());
        }
        return;
    }
    call(m_sessionBus, message, [this, end](const QDBusMessage& answer) {
        if (!isError(answer)) {
            return;
        }
        // A session manager without this request (GNOME's has none for power off and reboot that
        // asks the user nothing) leaves it to logind; any other error is a refusal.
        if (QDBusError(answer).type() == QDBusError::UnknownMethod) {
            askLogind(end);
        } else {
            reportFailure(end, QDBusError(answer));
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
                reportFailure(SessionEnd::LogOff, QDBusError(answer));
            } else {
                terminateSession(answer.arguments().value(0).value<QDBusObjectPath>());
            }
        });
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(
        logindService, logindPath, logindManager,
        end == SessionEnd::PowerOff ? QStringLiteral("PowerOff") : QStringLiteral("Reboot"));
    message << false; // not interactive: no authentication prompt
    call(m_systemBus, message, reportIfRefused(end));
}

void PowerActions::terminateSession(const QDBusObjectPath& session) {
    const QDBusMessage terminate = QDBusMessage::createMethodCall(
        logindService, session.path(), QStringLiteral("org.freedesktop.login1.Session"),
        QStringLiteral("Terminate"));
    call(m_systemBus, terminate, reportIfRefused(SessionEnd::LogOff));
}
