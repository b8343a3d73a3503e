// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/system/dbus/TestPeers.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QTest>
#include <csignal>

namespace {

// Provides the mocked system and session buses the tests talk to. Buses and mocks are started when
// a test first needs them and kept for later ones, while each prepare() adds the standard methods
// again and clears the logs. sessionServices() is the table behind all of it: startSessionBus()
// starts its services, prepare() adds their methods, and sessionObjects() tells the tests where to
// look. setTestPeers() has to be called before testPeers() is used.
struct MockedMethod {
    QString name;
    QString inSignature;
    QString code = {}; // Python run on each call; by default the method only logs it
};

// One dbusmock process: its name, its main object, and the methods the real peer has there.
struct MockedService {
    QString service;
    QString path;
    QString interface;
    std::vector<MockedMethod> methods;
    bool startedOnDemand = false; // by the bus, at the first call (plasma_shutdown.py)
};

// lxqt-session declares its requests without a reply and never sends one. Its mock answers each
// with an error instead, which only a caller that waits for an answer gets to see.
const QString neverAnswered =
    QStringLiteral("raise dbus.exceptions.DBusException('lxqt-session sends no reply', "
                   "name='org.freedesktop.DBus.Error.NoReply')");

// The session managers as they present themselves on the session bus, with the requests that
// would be wrong to make as well as the right ones, so that a wrong one shows in the calls.
std::vector<MockedService> sessionServices(Desktop desktop) {
    switch (desktop) {
    case Desktop::Plasma:
        // org.kde.Shutdown stands last, so it is the one a caller gets from
        // sessionObjects().back(). It has no methods here because it is not mocked through this
        // table: the bus starts it.
        return {{QStringLiteral("org.kde.ksmserver"),
                 QStringLiteral("/KSMServer"),
                 QStringLiteral("org.kde.KSMServerInterface"),
                 {{QStringLiteral("logout"), QStringLiteral("iii")}}},
                {QStringLiteral("org.kde.Shutdown"),
                 QStringLiteral("/Shutdown"),
                 QStringLiteral("org.kde.Shutdown"),
                 {},
                 true}};
    case Desktop::Xfce:
        return {{QStringLiteral("org.xfce.SessionManager"),
                 QStringLiteral("/org/xfce/SessionManager"),
                 QStringLiteral("org.xfce.Session.Manager"),
                 {{QStringLiteral("Shutdown"), QStringLiteral("b")},
                  {QStringLiteral("Restart"), QStringLiteral("b")},
                  {QStringLiteral("Logout"), QStringLiteral("bb")}}}};
    // Mate and Gnome use the same service, path and interface and differ only in their methods.
    // They can run side by side because each desktop has a bus of its own.
    case Desktop::Mate:
        // mate-session: the two requests without a dialog, Shutdown with one, and no Reboot.
        return {{QStringLiteral("org.gnome.SessionManager"),
                 QStringLiteral("/org/gnome/SessionManager"),
                 QStringLiteral("org.gnome.SessionManager"),
                 {{QStringLiteral("RequestShutdown"), {}},
                  {QStringLiteral("RequestReboot"), {}},
                  {QStringLiteral("Shutdown"), {}},
                  {QStringLiteral("Logout"), QStringLiteral("u")}}}};
    case Desktop::Gnome:
        // Shutdown and Reboot ask the user; there is no request without a dialog.
        return {{QStringLiteral("org.gnome.SessionManager"),
                 QStringLiteral("/org/gnome/SessionManager"),
                 QStringLiteral("org.gnome.SessionManager"),
                 {{QStringLiteral("Shutdown"), {}},
                  {QStringLiteral("Reboot"), {}},
                  {QStringLiteral("Logout"), QStringLiteral("u")}}}};
    case Desktop::Lxqt:
        return {{QStringLiteral("org.lxqt.session"),
                 QStringLiteral("/LXQtSession"),
                 QStringLiteral("org.lxqt.session"),
                 {{QStringLiteral("powerOff"), {}, neverAnswered},
                  {QStringLiteral("reboot"), {}, neverAnswered},
                  {QStringLiteral("logout"), {}, neverAnswered}}}};
    case Desktop::NoSessionManager:
    case Desktop::NoSessionBus:
        break;
    }
    // Nothing to mock: without a session manager the bus runs empty, and without a session bus
    // none is started.
    return {};
}

// Both the answer of GetSessionByPID and the path of logindSession, so the two agree. Its last
// part has to match the id c1 given to AddSession.
const QString logindSessionPath = QStringLiteral("/org/freedesktop/login1/session/c1");

// Each test finds the service as a session starts out: not running until someone calls it.
QString stopStartedOnDemand(const QDBusConnection& bus, const QString& service) {
    // No valid answer means that nobody owns the name, so there is nothing to stop and that counts
    // as success.
    const QDBusReply<uint> pid = bus.interface()->servicePid(service);
    if (!pid.isValid()) {
        return {};
    }
    kill(static_cast<pid_t>(pid.value()), SIGTERM);
    // The signal only asks the process to end. The next call would still reach the old process
    // while it holds the name, so wait until the bus has dropped it.
    if (!QTest::qWaitFor([&] { return !bus.interface()->isServiceRegistered(service).value(); },
                         20000)) {
        return service + QStringLiteral(" does not end");
    }
    return {};
}

TestPeers* currentPeers = nullptr;

} // namespace

const MockObject logindManager{QStringLiteral("org.freedesktop.login1"),
                               QStringLiteral("/org/freedesktop/login1")};
// Uses logindSessionPath while being initialised, so it has to stay below that constant in the
// same file.
const MockObject logindSession{QStringLiteral("org.freedesktop.login1"), logindSessionPath};

// The name also serves as the name of the desktop's bus connection, which Qt looks up by name.
// Each has to differ from the others and from "system" and "no-session-bus", or two buses would
// share one connection.
const char* desktopName(Desktop desktop) {
    switch (desktop) {
    case Desktop::Plasma:
        return "Plasma";
    case Desktop::Xfce:
        return "Xfce";
    case Desktop::Mate:
        return "Mate";
    case Desktop::Gnome:
        return "Gnome";
    case Desktop::Lxqt:
        return "Lxqt";
    case Desktop::NoSessionManager:
        return "NoSessionManager";
    case Desktop::NoSessionBus:
        return "NoSessionBus";
    }
    return "";
}

// Called at the start of each test. Returns an empty string when everything is ready, otherwise
// the first failure, after which the peers may be only partly set up.
QString TestPeers::prepare(Desktop desktop) {
    QString failure = startSystemBus();
    if (failure.isEmpty()) {
        failure = startSessionBus(desktop);
    }
    if (!failure.isEmpty()) {
        return failure;
    }

    const QDBusConnection system = systemBus();
    const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
    // All four calls are made before the loop looks at the first result, so an early failure does
    // not keep the later methods from being added.
    for (const QString& failed :
         {addMockMethod(system, logindManager, manager, QStringLiteral("PowerOff"),
                        QStringLiteral("b")),
          addMockMethod(system, logindManager, manager, QStringLiteral("Reboot"),
                        QStringLiteral("b")),
          addMockMethod(system, logindManager, manager, QStringLiteral("GetSessionByPID"),
                        QStringLiteral("u"), QStringLiteral("o"),
                        QStringLiteral("ret = '%1'").arg(logindSessionPath)),
          addMockMethod(system, logindSession, QStringLiteral("org.freedesktop.login1.Session"),
                        QStringLiteral("Terminate"), {})}) {
        if (!failed.isEmpty()) {
            return failed;
        }
    }
    // The mocks outlive a test, so their logs may still hold calls from the one before.
    clearMockCalls(system, logindManager);
    clearMockCalls(system, logindSession);

    const QDBusConnection session = sessionBus(desktop);
    for (const MockedService& mocked : sessionServices(desktop)) {
        // A service started on demand gets no methods here. It only has to be stopped, so that the
        // first call of the test starts it afresh.
        if (mocked.startedOnDemand) {
            const QString failed = stopStartedOnDemand(session, mocked.service);
            if (!failed.isEmpty()) {
                return failed;
            }
            continue;
        }
        const MockObject object{mocked.service, mocked.path};
        for (const MockedMethod& method : mocked.methods) {
            // The empty argument after the input signature is the output signature: these requests
            // return nothing.
            const QString failed = addMockMethod(session, object, mocked.interface, method.name,
                                                 method.inSignature, {}, method.code);
            if (!failed.isEmpty()) {
                return failed;
            }
        }
        clearMockCalls(session, object);
    }
    return {};
}

QString TestPeers::startSystemBus() {
    // The logind mock marks the system bus as started. It is set back to null when it does not
    // come up, so the next prepare() tries again.
    if (m_logind) {
        return {};
    }
    m_systemBus = std::make_unique<TestBus>(QStringLiteral("system"));
    m_logind = std::make_unique<MockPeer>(
        *m_systemBus, BusRole::System, logindManager.service,
        QStringList{QStringLiteral("--template"), QStringLiteral("logind")});
    if (!m_logind->waitUntilServing()) {
        // Copied first, because reset() destroys the peer that holds the text.
        const QString failure = m_logind->failure();
        m_logind.reset();
        return failure;
    }
    // The session that GetSessionByPID names, with its Terminate.
    return callMock(
        systemBus(), logindManager, QStringLiteral("AddSession"),
        {QStringLiteral("c1"), QStringLiteral("seat0"), 1000U, QStringLiteral("tester"), true});
}

QString TestPeers::startSessionBus(Desktop desktop) {
    // NoSessionBus never gets an entry, and its absence is what makes sessionBus() return a
    // connection that leads nowhere.
    if (desktop == Desktop::NoSessionBus || m_sessionPeers.count(desktop) != 0) {
        return {};
    }
    // Kept local until every mock is serving. An early return destroys what was started, so
    // m_sessionPeers holds only complete desktops and the next prepare() starts over.
    SessionPeers peers;
    peers.bus = std::make_unique<TestBus>(QString::fromLatin1(desktopName(desktop)),
                                          desktop == Desktop::Plasma
                                              ? QStringLiteral(HALVORA_PLASMA_BUS_CONFIG)
                                              : QStringLiteral(HALVORA_TEST_BUS_CONFIG));
    if (!peers.bus->failure().isEmpty()) {
        return peers.bus->failure();
    }
    // All of them start at once; then each is waited for.
    for (const MockedService& mocked : sessionServices(desktop)) {
        // A mock started here would own the name, and the bus would then never start the real
        // service itself.
        if (mocked.startedOnDemand) {
            continue;
        }
        peers.mocks.push_back(
            std::make_unique<MockPeer>(*peers.bus, BusRole::Session, mocked.service,
                                       QStringList{mocked.service, mocked.path, mocked.interface}));
    }
    for (const auto& mock : peers.mocks) {
        if (!mock->waitUntilServing()) {
            return mock->failure();
        }
    }
    // Moving hands over the pointers only. The TestBus stays at the same address, so the mocks
    // that were created with a reference to it are not affected.
    m_sessionPeers.emplace(desktop, std::move(peers));
    return {};
}

QDBusConnection TestPeers::sessionBus(Desktop desktop) const {
    const auto peers = m_sessionPeers.find(desktop);
    // Also taken for a desktop that prepare() has not started yet. The address cannot be connected
    // to, so the result is a connection that is not connected, as in a session without a bus.
    if (peers == m_sessionPeers.end()) {
        return QDBusConnection::connectToBus(QStringLiteral("disabled:"),
                                             QStringLiteral("no-session-bus"));
    }
    return peers->second.bus->connection();
}

// Needs an earlier prepare(), which creates the bus.
QDBusConnection TestPeers::systemBus() const {
    return m_systemBus->connection();
}

// Read from the table, not from the running mocks, so it keeps the table's order and includes
// services started on demand, running or not.
std::vector<MockObject> TestPeers::sessionObjects(Desktop desktop) const {
    std::vector<MockObject> objects;
    for (const MockedService& mocked : sessionServices(desktop)) {
        objects.push_back({mocked.service, mocked.path});
    }
    return objects;
}

TestPeers& testPeers() {
    return *currentPeers;
}

// Only the pointer is kept and nothing here deletes it, so the caller's object has to outlive
// every use of testPeers().
void setTestPeers(TestPeers* peers) {
    currentPeers = peers;
}
