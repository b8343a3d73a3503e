// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>

// A dbus-daemon of the tests' own, stopped with this object.
class TestBus {
public:
    // Starts the daemon with the configuration (private-bus.conf unless told) and waits for its
    // address; address() is empty when it did not start.
    explicit TestBus(const QString& name,
                     const QString& configFile = QStringLiteral(HALVORA_TEST_BUS_CONFIG));
    ~TestBus();
    TestBus(const TestBus&) = delete;
    TestBus& operator=(const TestBus&) = delete;

    const QString& address() const { return m_address; }
    // The tests' one connection to this bus, shared by everyone who asks for it by the same name.
    QDBusConnection connection() const;
    // What went wrong when the daemon did not start.
    const QString& failure() const { return m_failure; }

private:
    QString m_name;
    QProcess m_daemon;
    QString m_address;
    QString m_failure;
};

// Makes the process end when the tests do, even when they are killed or crash.
void endWithTheTests(QProcess& process);
