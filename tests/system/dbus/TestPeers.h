// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tests/system/dbus/MockControl.h"
#include "tests/system/dbus/MockPeer.h"
#include "tests/system/dbus/TestBus.h"

#include <QDBusConnection>
#include <QString>
#include <map>
#include <memory>
#include <vector>

// What the session bus holds.
enum class Desktop {
    Plasma,
    Xfce,
    Mate,
    Gnome,
    Lxqt,
    NoSessionManager, // a session bus without any session manager
    NoSessionBus,
};
const char* desktopName(Desktop desktop);

// logind's mock on the system bus: the manager and the one session, which every pid belongs to.
extern const MockObject logindManager;
extern const MockObject logindSession;

// The test buses and the mocked peers on them. Each is started at its first use and kept until the
// end of the run, so that the tests that run in one process share them.
class TestPeers {
public:
    // Starts what the desktop needs, and the system bus with logind, unless they run already;
    // then gives every mocked method its plain behaviour back and clears the logged calls. Returns
    // what went wrong, empty when all serve.
    QString prepare(Desktop desktop);

    // Connections to the buses, the same ones each time. Without a session bus, a connection to
    // none.
    QDBusConnection sessionBus(Desktop desktop) const;
    QDBusConnection systemBus() const;

    // The mocked objects of the desktop's session manager.
    std::vector<MockObject> sessionObjects(Desktop desktop) const;

private:
    // Members end in reverse order: the mocks before the buses they are on.
    struct SessionPeers {
        std::unique_ptr<TestBus> bus;
        std::vector<std::unique_ptr<MockPeer>> mocks;
    };

    QString startSystemBus();
    QString startSessionBus(Desktop desktop);

    std::unique_ptr<TestBus> m_systemBus;
    std::unique_ptr<MockPeer> m_logind;
    std::map<Desktop, SessionPeers> m_sessionPeers;
};

// The one set of peers of this test run, made by main().
TestPeers& testPeers();
void setTestPeers(TestPeers* peers);
