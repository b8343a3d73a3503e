// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/system/dbus/MockPeer.h"

#include <QDBusConnectionInterface>
#include <QProcessEnvironment>
#include <QTest>

namespace {

// Upper bound for waitUntilServing(). A peer that exits early ends the wait sooner, so only one
// that keeps running without taking its name uses it up.
constexpr int startTimeoutMs = 20000;

} // namespace

MockPeer::MockPeer(const TestBus& bus, BusRole role, const QString& service,
                   const QStringList& arguments)
    : m_bus(bus)
    , m_service(service) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const bool session = role == BusRole::Session;
    // One of the two variables gets the test bus and the other an address that leads to no bus, so
    // the mock cannot fall back on a bus of the machine.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       session ? bus.address() : QStringLiteral("disabled:"));
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                       session ? QStringLiteral("disabled:") : bus.address());
    m_process.setProcessEnvironment(environment);
    endWithTheTests(m_process);
    // Its log of calls goes to standard output; the tests ask for the calls over the bus instead.
    m_process.setStandardOutputFile(QProcess::nullDevice());
    // Debian's python: the one that has python3-dbusmock.
    m_process.setProgram(QStringLiteral("/usr/bin/python3"));
    m_process.setArguments(QStringList{QStringLiteral("-m"), QStringLiteral("dbusmock")} +
                           (session ? QStringList{} : QStringList{QStringLiteral("--system")}) +
                           arguments);
    // With no address the process is never started and stays NotRunning; waitUntilServing() then
    // reports the failure of the bus.
    if (!bus.address().isEmpty()) {
        m_process.start();
    }
}

MockPeer::~MockPeer() {
    m_process.terminate();
    // Five seconds to end on request, then by force. The last wait keeps m_process from being
    // destroyed while its child still runs.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

bool MockPeer::waitUntilServing() {
    const QDBusConnection bus = m_bus.connection();
    if (!bus.isConnected()) {
        m_failure = QStringLiteral("no test bus for %1: %2").arg(m_service, m_bus.failure());
        return false;
    }
    // An early exit satisfies the wait as well as the name being taken, so the state has to be
    // checked again below before this counts as success.
    const bool serving = QTest::qWaitFor(
        [&] {
            return m_process.state() == QProcess::NotRunning ||
                   bus.interface()->isServiceRegistered(m_service).value();
        },
        startTimeoutMs);
    if (serving && m_process.state() != QProcess::NotRunning) {
        return true;
    }
    m_failure = QStringLiteral("dbusmock for %1 is not serving: %2 %3")
                    .arg(m_service, m_process.errorString(),
                         QString::fromUtf8(m_process.readAllStandardError()));
    return false;
}
