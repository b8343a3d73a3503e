// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/SessionManagerWatch.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>

SessionManagerWatch::SessionManagerWatch(const QDBusConnection& sessionBus, QObject* parent)
    : QObject(parent) {
    // Watching first and listing after: a change in between is not lost.
    auto* watcher = new QDBusServiceWatcher(this);
    watcher->setConnection(sessionBus);
    watcher->setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    watcher->setWatchedServices(sessionManagerPresenceNames());
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &SessionManagerWatch::ownerChanged);

    const QDBusMessage listNames = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
    const QDBusPendingCall pending = sessionBus.asyncCall(listNames);
    auto* answer = new QDBusPendingCallWatcher(pending, this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this, answer] {
        answer->deleteLater();
        // After an error m_known stays false for good, and PowerActions::perform() asks the bus
        // itself each time.
        if (!answer->isError())
            ownedNamesKnown(answer->reply().arguments().value(0).toStringList());
    });
}

std::optional<const SessionManager*> SessionManagerWatch::running() const {
    if (!m_known)
        return std::nullopt;
    // The set's arbitrary order does no harm, as runningSessionManager() goes by its own order of
    // preference.
    return runningSessionManager(QStringList(m_owned.begin(), m_owned.end()));
}

void SessionManagerWatch::ownerChanged(const QString& name, const QString&,
                                       const QString& newOwner) {
    // Noted for a lost owner too, so that a list still to come cannot put the name back.
    m_heard.insert(name);
    // An empty new owner means that the name was given up.
    if (newOwner.isEmpty())
        m_owned.remove(name);
    else
        m_owned.insert(name);
}

void SessionManagerWatch::ownedNamesKnown(const QStringList& names) {
    for (const QString& presence : sessionManagerPresenceNames())
        if (!m_heard.contains(presence) && names.contains(presence))
            m_owned.insert(presence);
    m_known = true;
}
