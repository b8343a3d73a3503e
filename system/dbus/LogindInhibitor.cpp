// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/dbus/LogindInhibitor.h"

#include "core/EchoedText.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <cstdio>
#include <string>

namespace {

const QString logindService = QStringLiteral("org.freedesktop.login1");

} // namespace

LogindInhibitor::LogindInhibitor(const QDBusConnection& systemBus, QObject* parent)
    : QObject(parent)
    , m_bus(systemBus)
    , m_logind(new QDBusServiceWatcher(logindService, systemBus,
                                       QDBusServiceWatcher::WatchForOwnerChange, this)) {
    connect(m_logind, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &LogindInhibitor::logindChanged);
}

void LogindInhibitor::hold(const std::string& why) {
    if (m_wanted) {
        return;
    }
    m_wanted = true;
    m_why = QString::fromStdString(why);
    requestLock();
}

void LogindInhibitor::requestLock() {
    QDBusMessage inhibit = QDBusMessage::createMethodCall(
        logindService, QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    inhibit << QStringLiteral("sleep:idle") << QStringLiteral("Halvora") << m_why
            << QStringLiteral("block");
    const quint64 request = ++m_request;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(inhibit), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, request](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                received(request, finished->reply());
            });
}

void LogindInhibitor::received(quint64 request, const QDBusMessage& answer) {
    if (request != m_request) {
        return;
    }
    if (answer.type() == QDBusMessage::ErrorMessage) {
        const QDBusError error(answer);
        // The peer's text on one short line, its control characters shown as escapes.
        const std::string reason = echoedText(error.message().simplified().toStdString());
        std::fprintf(stderr,
                     "halvora: no inhibitor lock from systemd-logind, the machine may sleep "
                     "during the countdown: %s: %s\n",
                     qPrintable(error.name()), reason.c_str());
        return;
    }
    m_lock = answer.arguments().value(0).value<QDBusUnixFileDescriptor>();
}

// The bus says the old owner has gone and the new one has come, in one change or in two.
void LogindInhibitor::logindChanged(const QString&, const QString& oldOwner,
                                    const QString& newOwner) {
    if (!oldOwner.isEmpty()) {
        // The lock went with the logind that gave it; an answer it still owes counts no more.
        ++m_request;
        m_lock = QDBusUnixFileDescriptor();
    }
    if (!newOwner.isEmpty() && m_wanted) {
        requestLock();
    }
}

void LogindInhibitor::release() {
    m_wanted = false;
    // Makes an answer still under way stale, so that it cannot bring the lock back after the
    // release.
    ++m_request;
    // QDBusUnixFileDescriptor shares its descriptor: the last copy closes it.
    m_lock = QDBusUnixFileDescriptor();
}
