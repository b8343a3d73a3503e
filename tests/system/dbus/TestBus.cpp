// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/system/dbus/TestBus.h"

#include <QDeadlineTimer>
#include <csignal>
#include <sys/prctl.h>

namespace {

// Runs a private dbus-daemon and learns its address from the first line it prints. Starting blocks
// for at most this long, and a failure is kept as text instead of being thrown.
constexpr int startTimeoutMs = 20000;

} // namespace

TestBus::TestBus(const QString& name, const QString& configFile)
    : m_name(name) {
    // Has to come before start(), because the modifier runs in the child just before the daemon is
    // executed.
    endWithTheTests(m_daemon);
    m_daemon.setProgram(QStringLiteral("dbus-daemon"));
    m_daemon.setArguments({QStringLiteral("--config-file=") + configFile,
                           QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    m_daemon.start();
    const QDeadlineTimer deadline(startTimeoutMs);
    // Waits for a complete line, since half an address would be useless, and gives up early when
    // the daemon exits.
    while (!m_daemon.canReadLine() && m_daemon.state() != QProcess::NotRunning &&
           !deadline.hasExpired()) {
        m_daemon.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    }
    if (m_daemon.canReadLine()) {
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    } else {
        m_failure = QStringLiteral("dbus-daemon for %1 did not start: %2 %3")
                        .arg(m_name, m_daemon.errorString(),
                             QString::fromUtf8(m_daemon.readAllStandardError()));
    }
}

TestBus::~TestBus() {
    // Qt keeps connections by name, so a later bus of this name would otherwise be given the old
    // connection.
    if (!m_address.isEmpty()) {
        QDBusConnection::disconnectFromBus(m_name);
    }
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5000)) {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
}

QDBusConnection TestBus::connection() const {
    return QDBusConnection::connectToBus(m_address, m_name);
}

void endWithTheTests(QProcess& process) {
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
}
