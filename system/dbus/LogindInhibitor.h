// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/ActionWardenPorts.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>

class QDBusServiceWatcher;

// A systemd-logind inhibitor lock on sleep and idle, never on shutdown, which would stand against
// the program's own power request. The lock lasts while its file descriptor is open; logind drops
// it when the descriptor closes, also when the program dies. A restarted logind knows no lock of
// the one before it: while the lock is wanted, it is taken again from whoever owns logind's name
// next, also when there was no logind at the hold.
class LogindInhibitor : public QObject, public SleepInhibitor {
    Q_OBJECT

public:
    explicit LogindInhibitor(const QDBusConnection& systemBus, QObject* parent = nullptr);

    void hold(const std::string& why) override;
    void release() override;

    bool holding() const { return m_lock.isValid(); }

private:
    void requestLock();
    void received(quint64 request, const QDBusMessage& answer);
    void logindChanged(const QString& service, const QString& oldOwner, const QString& newOwner);

    QDBusConnection m_bus;
    QDBusServiceWatcher* m_logind;
    QDBusUnixFileDescriptor m_lock;
    // Counts the requests sent, so that an answer to one that no longer counts (released since,
    // or sent to a logind that has gone) is dropped.
    quint64 m_request = 0;
    bool m_wanted = false;
    QString m_why;
};
