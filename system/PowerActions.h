#pragma once

#include "core/CountdownPorts.h"
#include "system/SessionManagerWatch.h"
#include "system/SessionManagers.h"

#include <QDBusConnection>
#include <QObject>
#include <functional>

class QDBusMessage;
class QDBusObjectPath;

// Ends the session over D-Bus, never forced and never with a confirmation dialog: through the
// running desktop session manager's own request, so that applications may save their work, and
// without one through systemd-logind. perform() only sends; an answer that comes back later is
// checked for an error alone, and a failure or refusal is written to standard error and changes
// nothing else. Which session manager runs is followed from the start, so that perform() sends at
// once.
class PowerActions : public QObject, public PowerAction {
    Q_OBJECT

public:
    // Over Qt's session and system bus, which follow DBUS_SESSION_BUS_ADDRESS and
    // DBUS_SYSTEM_BUS_ADDRESS.
    explicit PowerActions(QObject* parent = nullptr);
    PowerActions(const QDBusConnection& sessionBus, const QDBusConnection& systemBus,
                 QObject* parent = nullptr);

    void perform(int actionIndex) override;

private:
    using AnswerHandler = std::function<void(const QDBusMessage& answer)>;

    void call(const QDBusConnection& bus, const QDBusMessage& message, AnswerHandler onAnswer);
    // The session manager's request where one runs, else logind's.
    void ask(const SessionManager* manager, SessionEnd end);
    void askSessionManager(const SessionManager& manager, SessionEnd end);
    void askLogind(SessionEnd end);
    void terminateSession(const QDBusObjectPath& session);

    QDBusConnection m_sessionBus;
    QDBusConnection m_systemBus;
    SessionManagerWatch* m_sessionManager;
};
