// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/dbus/CountdownService.h"

#include "system/dbus/CountdownBusNames.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <unistd.h>

namespace {

// Counts days from 30 December 1899: a moment with 2 whole days falls on 1900-01-01, and
// decodeTime() gives its time of day.
QString momentText(TDateTime moment) {
    const TimeOfDay time = decodeTime(moment);
    const QDateTime local(QDate(1899, 12, 30).addDays(wholeDays(moment)),
                          QTime(time.hour, time.minute, time.second));
    return local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Rounds to the nearest second, since a quotient of floating-point day fractions may land just
// under: 9.9999999 gives 10, where a cast would give 9.
qlonglong wholeSeconds(TDateTime timeLeft) {
    return std::llround(timeLeft / OneSecond);
}

} // namespace

CountdownService::CountdownService(const QDBusConnection& sessionBus, const Clock& clock,
                                   QObject* parent)
    : QObject(parent)
    , m_bus(sessionBus)
    , m_clock(clock) {
    if (!m_bus.isConnected()) {
        return;
    }
    // Registered before the name is asked for, so that whoever finds the name finds the object
    // too. Of the slots, only those marked Q_SCRIPTABLE are exported.
    m_bus.registerObject(CountdownBus::Path, this,
                         QDBusConnection::ExportAllProperties |
                             QDBusConnection::ExportScriptableSlots);
    // Asked for without waiting, so that the window does not wait for the bus as it starts.
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    // The flags must be unsigned, as RequestName takes a uint32 and an int would change the call's
    // signature.
    request << CountdownBus::ServicePrefix + QString::number(QCoreApplication::applicationPid())
            << 4U; // DBUS_NAME_FLAG_DO_NOT_QUEUE
    m_bus.send(request);
}

void CountdownService::countdownStarted(const std::string& action, TDateTime moment) {
    m_counting = true;
    m_action = QString::fromStdString(action);
    m_moment = momentText(moment);
    m_secondsLeft = wholeSeconds(m_clock.untilLocal(moment));
}

// Leaves m_moment alone, as a tick changes only what is left.
void CountdownService::countdownTicked(const std::string& action, TDateTime timeLeft) {
    m_action = QString::fromStdString(action);
    m_secondsLeft = wholeSeconds(timeLeft);
}

void CountdownService::countdownMovedAfterSleep(const std::string& action, TDateTime timeLeft) {
    countdownTicked(action, timeLeft);
    // Uses the seconds that countdownTicked() has just stored: 90 left at 12:00:00 gives 12:01:30.
    m_moment = momentText(m_clock.localAfter(OneSecond * static_cast<double>(m_secondsLeft)));
}

void CountdownService::countdownEnded() {
    // moment() and secondsLeft() go by this flag, while action() keeps the last action.
    m_counting = false;
}

bool CountdownService::Cancel() {
    // connection() and message() mean something only during a D-Bus call, so calledFromDBus() is
    // tested first.
    if (calledFromDBus() && !callerIsThisUser()) {
        sendErrorReply(QDBusError::AccessDenied,
                       QStringLiteral("Only the user who runs Halvora may cancel its countdown"));
        return false;
    }
    if (!m_counting) {
        return false;
    }
    // m_counting stays set here; countdownEnded() clears it.
    Q_EMIT cancelRequested();
    return true;
}

// A session bus is the user's own, but one shared by mistake must not let others cancel.
bool CountdownService::callerIsThisUser() const {
    // The bus itself names the uid behind the caller's connection; a failed lookup counts as a
    // refusal.
    const QDBusReply<uint> uid = connection().interface()->serviceUid(message().service());
    return uid.isValid() && uid.value() == ::getuid();
}
