// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/dbus/RefusalForesight.h"

#include "core/EchoedText.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <cstdio>
#include <optional>

namespace {

const QString LogindService = QStringLiteral("org.freedesktop.login1");
const QString LogindPath = QStringLiteral("/org/freedesktop/login1");
const QString LogindManager = QStringLiteral("org.freedesktop.login1.Manager");

// Only these two: a shutdown lock does not stand in the way of logging off, and nobody is asked
// whether one may log off.
std::optional<SessionEnd> shutdownOf(const std::string& action) {
    for (SessionEnd end : {SessionEnd::PowerOff, SessionEnd::Reboot})
        if (action == sessionEndName(end))
            return end;
    return std::nullopt;
}

// The session managers' own question, where they have one: Xfce's for each action, and the one of
// MATE and Cinnamon for both. Either answers true or false.
QString questionOf(const SessionManager& manager, SessionEnd end) {
    if (manager.service == QStringLiteral("org.xfce.SessionManager"))
        return end == SessionEnd::PowerOff ? QStringLiteral("CanShutdown")
                                           : QStringLiteral("CanRestart");
    if (manager.service == QStringLiteral("org.gnome.SessionManager"))
        return QStringLiteral("CanShutdown");
    return {};
}

// Another program's text, from any user's lock, as one short line with its control characters
// as escapes.
QString echoed(const QString& text) {
    return QString::fromStdString(echoedText(text.toStdString()));
}

bool isError(const QDBusMessage& answer) {
    return answer.type() == QDBusMessage::ErrorMessage;
}

// logind's answer to CanPowerOff or CanReboot, as a reason the request will be refused; empty
// when it may go through. "challenge" means polkit would ask for a password, which only a carrier
// that asks interactively (a session manager) can get.
QString logindReason(const QString& answer, bool interactiveCarrier) {
    if (answer == QStringLiteral("no"))
        return QStringLiteral("systemd-logind does not allow it");
    if (answer == QStringLiteral("na"))
        return QStringLiteral("systemd-logind says this machine cannot do it");
    if (answer == QStringLiteral("challenge") && !interactiveCarrier)
        return QStringLiteral("systemd-logind needs an administrator's password for it");
    return {};
}

} // namespace

RefusalForesight::RefusalForesight(const QDBusConnection& sessionBus,
                                   const QDBusConnection& systemBus, ActionNotifier& notifier,
                                   const TimeSettings& settings,
                                   std::chrono::milliseconds answerTimeout, QObject* parent)
    : QObject(parent)
    , m_sessionBus(sessionBus)
    , m_systemBus(systemBus)
    , m_notifier(notifier)
    , m_settings(settings)
    , m_answerTimeout(answerTimeout) {}

void RefusalForesight::countdownStarted(const std::string& action, TDateTime moment) {
    countdownEnded();
    const std::optional<SessionEnd> end = shutdownOf(action);
    if (!end)
        return;
    m_what = QStringLiteral("%1 at %2")
                 .arg(QString::fromStdString(action),
                      QString::fromStdString(formatDateTime("hh:nn", moment, m_settings)));
    m_reasons.clear();
    m_unanswered = 2;

    const QDBusMessage listNames = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
    call(m_sessionBus, listNames, [this, end](const QDBusMessage& answer) {
        askCarrier(isError(answer)
                       ? nullptr
                       : runningSessionManager(answer.arguments().value(0).toStringList()),
                   *end);
    });
    const QDBusMessage listInhibitors = QDBusMessage::createMethodCall(
        LogindService, LogindPath, LogindManager, QStringLiteral("ListInhibitors"));
    call(m_systemBus, listInhibitors, [this](const QDBusMessage& answer) {
        readLocks(answer);
        answered();
    });
}

void RefusalForesight::countdownEnded() {
    ++m_countdown;
    m_unanswered = 0;
    if (m_shown) {
        m_shown = false;
        m_notifier.withdraw();
    }
}

void RefusalForesight::call(const QDBusConnection& bus, const QDBusMessage& message,
                            AnswerHandler onAnswer) {
    const quint64 countdown = m_countdown;
    const QDBusPendingCall pending =
        bus.asyncCall(message, static_cast<int>(m_answerTimeout.count()));
    auto* watcher = new QDBusPendingCallWatcher(pending, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, countdown, onAnswer = std::move(onAnswer)] {
                watcher->deleteLater();
                if (countdown == m_countdown)
                    onAnswer(watcher->reply());
            });
}

// The session manager carries the request where one runs: its own answer counts where it has a
// question; without one it asks logind itself, interactively.
void RefusalForesight::askCarrier(const SessionManager* manager, SessionEnd end) {
    const QString question = manager ? questionOf(*manager, end) : QString();
    if (question.isEmpty()) {
        askLogind(end, manager != nullptr);
    } else if (manager->service == QStringLiteral("org.gnome.SessionManager")) {
        askUnlessGnome(*manager, end, question);
    } else {
        askSessionManager(*manager, end, question);
    }
}

// GNOME's session manager has MATE's name but not its request without a dialog: there the
// program asks logind itself, which cannot answer a password prompt.
void RefusalForesight::askUnlessGnome(const SessionManager& manager, SessionEnd end,
                                      const QString& question) {
    const QDBusMessage introspect = QDBusMessage::createMethodCall(
        manager.service, manager.path, QStringLiteral("org.freedesktop.DBus.Introspectable"),
        QStringLiteral("Introspect"));
    const QString request = manager.requests.at(static_cast<std::size_t>(end)).method;
    call(m_sessionBus, introspect,
         [this, &manager, end, question, request](const QDBusMessage& answer) {
             const QString description = answer.arguments().value(0).toString();
             if (!isError(answer) &&
                 !description.contains(QStringLiteral("name=\"%1\"").arg(request)))
                 askLogind(end, false);
             else
                 askSessionManager(manager, end, question);
         });
}

void RefusalForesight::askSessionManager(const SessionManager& manager, SessionEnd end,
                                         const QString& question) {
    const QDBusMessage ask =
        QDBusMessage::createMethodCall(manager.service, manager.path, manager.interface, question);
    call(m_sessionBus, ask, [this, end](const QDBusMessage& answer) {
        if (isError(answer)) {
            askLogind(end, true);
            return;
        }
        if (!answer.arguments().value(0).toBool())
            m_reasons.prepend(QStringLiteral("the session manager does not allow it"));
        answered();
    });
}

void RefusalForesight::askLogind(SessionEnd end, bool interactiveCarrier) {
    const QDBusMessage ask = QDBusMessage::createMethodCall(
        LogindService, LogindPath, LogindManager,
        end == SessionEnd::PowerOff ? QStringLiteral("CanPowerOff") : QStringLiteral("CanReboot"));
    call(m_systemBus, ask, [this, interactiveCarrier](const QDBusMessage& answer) {
        if (!isError(answer)) {
            const QString reason =
                logindReason(answer.arguments().value(0).toString(), interactiveCarrier);
            if (!reason.isEmpty())
                m_reasons.prepend(reason);
        }
        answered();
    });
}

// A block lock on shutdown held by another program: logind refuses a power off or reboot
// while it is held.
void RefusalForesight::readLocks(const QDBusMessage& answer) {
    if (isError(answer))
        return;
    const auto locks = answer.arguments().value(0).value<QDBusArgument>();
    const auto ownPid = static_cast<uint>(QCoreApplication::applicationPid());
    locks.beginArray();
    while (!locks.atEnd()) {
        QString what;
        QString who;
        QString why;
        QString mode;
        uint uid = 0;
        uint pid = 0;
        locks.beginStructure();
        locks >> what >> who >> why >> mode >> uid >> pid;
        locks.endStructure();
        if (mode == QStringLiteral("block") &&
            what.split(QLatin1Char(':')).contains(QStringLiteral("shutdown")) && pid != ownPid)
            m_reasons.append(
                QStringLiteral("\"%1\" blocks shutdown: %2").arg(echoed(who), echoed(why)));
    }
    locks.endArray();
}

void RefusalForesight::answered() {
    if (--m_unanswered > 0 || m_reasons.isEmpty())
        return;
    const QString text =
        m_what + QStringLiteral(" will be refused: ") + m_reasons.join(QStringLiteral("; "));
    const QByteArray line = "halvora: " + text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
    m_shown = true;
    m_notifier.show("Halvora", text.toStdString());
}
