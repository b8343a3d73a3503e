// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tests/system/dbus/TestBus.h"

#include <QProcess>
#include <QString>
#include <QStringList>

enum class BusRole { Session, System };

// A python3-dbusmock process that serves one bus name on a test bus, stopped with this object.
class MockPeer {
public:
    // Starts `python3 -m dbusmock` with the arguments, the test bus given to it in the role of the
    // session or the system bus; the other bus is none at all.
    MockPeer(const TestBus& bus, BusRole role, const QString& service,
             const QStringList& arguments);
    ~MockPeer();
    MockPeer(const MockPeer&) = delete;
    MockPeer& operator=(const MockPeer&) = delete;

    const QString& service() const { return m_service; }
    // Waits until the mock owns its name; false, with failure() saying why, when it does not in
    // time or has ended.
    bool waitUntilServing();
    const QString& failure() const { return m_failure; }

private:
    const TestBus& m_bus;
    QString m_service;
    QProcess m_process;
    QString m_failure;
};
