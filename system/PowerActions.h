// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Ports.h"
#include "system/SessionManagerWatch.h"
#include "system/SessionManagers.h"

#include <QDBusConnection>
#include <QObject>
#include <chrono>
#include <functional>

class QDBusMessage;
class QDBusObjectPath;

// Ends the session over D-Bus, never forced and never with a confirmation dialog: through the
// running desktop session manager's own request, so that applications may save their work, and
// without one through systemd-logind. perform() only sends. A session manager whose name has no
// owner counts as none; any other refusal, a peer that does not answer in time and a missing
// system bus are failures: one line on standard error, and the listener is told. Which session
// manager runs is followed from the start, so that perform() sends at once.
class PowerActions : public QObject, public PowerAction {
    Q_OBJECT

public:
    // D-Bus's own default: how long a peer may take to answer.
    static constexpr std::chrono::milliseconds defaultAnswerTimeout{25000};
    // The answer time of the objects made on Qt's buses from then on, defaultAnswerTimeout until
    // set: for a test build of the program, which cannot wait out 25 s.
    static void setProgramAnswerTimeout(std::chrono::milliseconds timeout);

    // Over Qt's session and system bus, which follow DBUS_SESSION_BUS_ADDRESS and
    // DBUS_SYSTEM_BUS_ADDRESS.
    explicit PowerActions(QObject* parent = nullptr);
    PowerActions(const QDBusConnection& sessionBus, const QDBusConnection& systemBus,
                 std::chrono::milliseconds answerTimeout = defaultAnswerTimeout,
                 QObject* parent = nullptr);

    void perform(int actionIndex) override;
    void setListener(PowerActionListener* listener) override;

private:
    using AnswerHandler = std::function<void(const QDBusMessage& answer)>;

    void call(const QDBusConnection& bus, const QDBusMessage& message, AnswerHandler onAnswer);
    // The session manager's request where one runs, else logind's.
    void ask(const SessionManager* manager, SessionEnd end);
    void askSessionManager(const SessionManager& manager, SessionEnd end);
    void askLogindUnlessStillRunning(const SessionManager& manager, SessionEnd end,
                                     const QDBusMessage& unanswered);
    void askLogind(SessionEnd end);
    void terminateSession(const QDBusObjectPath& session);
    AnswerHandler failIfLogindRefuses(SessionEnd end);
    // `answer`: the error the peer, or the bus in its place, answered.
    void fail(SessionEnd end, const QString& peer, const QDBusMessage& answer);

    QDBusConnection m_sessionBus;
    QDBusConnection m_systemBus;
    std::chrono::milliseconds m_answerTimeout;
    SessionManagerWatch* m_sessionManager;
    PowerActionListener* m_listener = nullptr;
};
