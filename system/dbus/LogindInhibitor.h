#pragma once

#include "core/ActionWardenPorts.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

// A systemd-logind inhibitor lock on sleep and idle, never on shutdown, which would stand against
// the program's own power request. The lock lasts while its file descriptor is open; logind drops
// it when the descriptor closes, also when the program dies.
class LogindInhibitor : public QObject, public SleepInhibitor {
    Q_OBJECT

public:
    explicit LogindInhibitor(const QDBusConnection& systemBus, QObject* parent = nullptr);

    void hold(const std::string& why) override;
    void release() override;

    bool holding() const { return m_lock.isValid(); }

private:
    void received(quint64 request, const QDBusMessage& answer);

    QDBusConnection m_bus;
    QDBusUnixFileDescriptor m_lock;
    // Counts the holds asked for, so that an answer to a hold released meanwhile is dropped.
    quint64 m_request = 0;
    bool m_wanted = false;
};
