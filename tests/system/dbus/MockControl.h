// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <vector>

// One mocked object of a dbusmock peer, driven through its org.freedesktop.DBus.Mock interface.
struct MockObject {
    QString service;
    QString path;
};

// Gives the object a method (replacing one of the same name); the code is Python run on each call.
// Returns the error of the mock, empty on success.
QString addMockMethod(const QDBusConnection& bus, const MockObject& object,
                      const QString& interface, const QString& name, const QString& inSignature,
                      const QString& outSignature = {}, const QString& code = {});

// One call that a mocked object logged, with its arguments as D-Bus delivered them.
struct MockCall {
    QString method;
    QVariantList arguments;
};
// The calls the object has logged since the last clearMockCalls(), oldest first, or why they could
// not be read (empty when they could). None while its peer is not running.
struct MockLog {
    std::vector<MockCall> calls;
    QString failure;
};
MockLog mockLog(const QDBusConnection& bus, const MockObject& object);

// The calls the object has logged since the last clearMockCalls(), oldest first, each as
// "Method(argument, ...)": booleans as true and false, strings in double quotes. None while its
// peer is not running. No call made here starts a peer on demand.
QStringList mockCalls(const QDBusConnection& bus, const MockObject& object);
void clearMockCalls(const QDBusConnection& bus, const MockObject& object);

// The mock's answer to a call of the Mock interface, empty on success.
QString callMock(const QDBusConnection& bus, const MockObject& object, const QString& method,
                 const QVariantList& arguments);

// A mocked method's code that returns only once the test has called release(): a peer as slow as
// the test needs, however loaded the machine, where a fixed sleep would have to outlast the
// program's patience by a margin. After 10 s it returns anyway, so that a program that wrongly
// waits for it fails its test instead of hanging it. The peer takes its calls one at a time: until
// then it answers nothing else either.
class HeldAnswer {
public:
    QString code() const;
    void release() const;

private:
    QTemporaryDir m_directory;
};

// One round trip to the peer over this connection. Answers arrive in order, so when it returns,
// every answer the peer gave before on this connection has been delivered and handled. For a
// peer that is not running, the bus answers.
bool roundTrip(const QDBusConnection& bus, const QString& service);
