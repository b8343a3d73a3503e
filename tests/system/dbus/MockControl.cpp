// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/system/dbus/MockControl.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QTest>
#include <QVariant>

namespace {

// Steers python-dbusmock peers over their control interface: gives them methods, makes them act,
// and reads or clears their log of calls. These requests are built by mockCall() and block until
// answered, while roundTrip() keeps the event loop running as it waits. Failures travel as text,
// an empty string meaning success. HeldAnswer works outside D-Bus: its Python code runs in the
// mock's process and waits for a file that the test creates.
const QString mockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

// Strings get quotes so that the text "true" differs from the boolean true in an expected list. A
// value that QVariant cannot turn into a string comes out empty.
QString describeArgument(const QVariant& argument) {
    if (argument.typeId() == QMetaType::Bool) {
        return argument.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    if (argument.typeId() == QMetaType::QString) {
        return QLatin1Char('"') + argument.toString() + QLatin1Char('"');
    }
    if (argument.canConvert<QDBusObjectPath>()) {
        return argument.value<QDBusObjectPath>().path();
    }
    return argument.toString();
}

// Never starts a peer that the bus could start on demand: the tests look, they do not wake.
QDBusMessage mockCall(const QString& method, const MockObject& object) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(object.service, object.path, mockInterface, method);
    message.setAutoStartService(false);
    return message;
}

// With starting on demand switched off, the bus itself answers for a name without an owner. Other
// errors, such as a timeout, do not count as absence.
bool isAbsent(const QDBusMessage& answer) {
    return answer.errorName() == QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown") ||
           answer.errorName() == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner");
}

} // namespace

QString callMock(const QDBusConnection& bus, const MockObject& object, const QString& method,
                 const QVariantList& arguments) {
    QDBusMessage message = mockCall(method, object);
    message.setArguments(arguments);
    const QDBusMessage answer = bus.call(message);
    // Only the error is passed on; values in a successful reply are dropped.
    return answer.type() == QDBusMessage::ErrorMessage
               ? answer.errorName() + QStringLiteral(": ") + answer.errorMessage()
               : QString();
}

QString addMockMethod(const QDBusConnection& bus, const MockObject& object,
                      const QString& interface, const QString& name, const QString& inSignature,
                      const QString& outSignature, const QString& code) {
    // The code is Python that the mock runs at each call of the method, with the caller's
    // arguments in args and the answer taken from ret.
    return callMock(bus, object, QStringLiteral("AddMethod"),
                    {interface, name, inSignature, outSignature, code});
}

MockLog mockLog(const QDBusConnection& bus, const MockObject& object) {
    const QDBusMessage answer = bus.call(mockCall(QStringLiteral("GetCalls"), object));
    MockLog log;
    // A peer that is not there has logged nothing, so this is an empty log without a failure.
    if (isAbsent(answer)) {
        return log;
    }
    // Any other answer without a log sets failure, so that it cannot pass for a peer that got no
    // calls.
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) {
        log.failure = answer.type() == QDBusMessage::ErrorMessage
                          ? answer.errorName() + QStringLiteral(": ") + answer.errorMessage()
                          : QStringLiteral("an answer without the log");
        return log;
    }
    const auto logged = answer.arguments().constFirst().value<QDBusArgument>();
    logged.beginArray();
    while (!logged.atEnd()) {
        quint64 timestamp = 0;
        MockCall call;
        logged.beginStructure();
        // The timestamp comes first in each entry and has to be read to reach the method, though
        // it is not kept.
        logged >> timestamp >> call.method >> call.arguments;
        logged.endStructure();
        log.calls.push_back(call);
    }
    logged.endArray();
    return log;
}

QStringList mockCalls(const QDBusConnection& bus, const MockObject& object) {
    const MockLog log = mockLog(bus, object);
    QStringList calls;
    if (!log.failure.isEmpty()) {
        // The failure becomes an entry of the list, so a comparison with an empty list fails and
        // shows the reason.
        calls << QStringLiteral("<GetCalls failed: %1>").arg(log.failure);
        return calls;
    }
    for (const MockCall& call : log.calls) {
        QStringList described;
        for (const QVariant& argument : call.arguments) {
            described << describeArgument(argument);
        }
        // A method Inhibit called with the strings sleep and block becomes Inhibit("sleep",
        // "block").
        calls << call.method + QLatin1Char('(') + described.join(QStringLiteral(", ")) +
                     QLatin1Char(')');
    }
    return calls;
}

void clearMockCalls(const QDBusConnection& bus, const MockObject& object) {
    bus.call(mockCall(QStringLiteral("ClearCalls"), object));
}

// True means that an answer came, even an error. Signals that arrive meanwhile are handled, which
// a blocking call would leave for later.
bool roundTrip(const QDBusConnection& bus, const QString& service) {
    QDBusMessage ping = QDBusMessage::createMethodCall(service, QStringLiteral("/"),
                                                       QStringLiteral("org.freedesktop.DBus.Peer"),
                                                       QStringLiteral("Ping"));
    ping.setAutoStartService(false);
    QDBusPendingCallWatcher watcher(bus.asyncCall(ping));
    bool answered = false;
    // The watcher reports through the event loop, so connecting after the call was sent cannot
    // miss the answer.
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &watcher,
                     [&answered] { answered = true; });
    // These 20 seconds outlast the 10 for which HeldAnswer can hold up a mock.
    return QTest::qWaitFor([&answered] { return answered; }, 20000);
}

// The code looks for the file every 5 ms and goes on after 10 seconds without it, so a test that
// never releases cannot block the mock for good. It leaves ret unset, and a caller may append
// lines that set it.
QString HeldAnswer::code() const {
    return QStringLiteral("import os, time\n"
                          "deadline = time.monotonic() + 10\n"
                          "while not os.path.exists('%1') and time.monotonic() < deadline:\n"
                          "    time.sleep(0.005)\n")
        .arg(m_directory.filePath(QStringLiteral("released")));
}

void HeldAnswer::release() const {
    // The file's existence is the whole message, so opening it for writing is enough. It stays
    // there, so code from the same object that runs later does not wait at all.
    QFile released(m_directory.filePath(QStringLiteral("released")));
    if (!released.open(QIODevice::WriteOnly)) {
        qFatal("cannot release the held answer");
    }
}
