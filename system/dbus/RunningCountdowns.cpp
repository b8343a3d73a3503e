// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/dbus/RunningCountdowns.h"

#include "core/EchoedText.h"
#include "system/dbus/CountdownBusNames.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantMap>
#include <algorithm>
#include <optional>

namespace {

// Finds the program's instances on the session bus by the prefix of their service names, reads
// each one's countdown from its D-Bus properties and renders it as a line of text. What a search
// returns is a snapshot, and its service name is the address that a later cancel goes to. State
// queries and cancels block the caller one at a time, each for at most this long, so a search that
// meets three silent instances takes about three seconds.
constexpr int AnswerTimeoutMs = 1000;

// Compared as numbers, 999 comes before 1000, which a text comparison would reverse. A suffix that
// is not a number gives 0 and so sorts first.
qulonglong pidOf(const QString& service) {
    return service.mid(CountdownBus::ServicePrefix.size()).toULongLong();
}

QString echoed(const QString& text) {
    return QString::fromStdString(echoedText(text.toStdString()));
}

// 93784 seconds are 1 day and 7384 seconds, which gives "1 day, 02:03:04"; 7384 alone gives
// "02:03:04".
QString timeLeftText(qlonglong seconds) {
    const qlonglong days = seconds / 86400;
    const qlonglong ofDay = seconds % 86400;
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(ofDay / 3600, 2, 10, QLatin1Char('0'))
                             .arg(ofDay / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(ofDay % 60, 2, 10, QLatin1Char('0'));
    if (days == 0) {
        return time;
    }
    return QStringLiteral("%1 %2, %3")
        .arg(days)
        .arg(days == 1 ? QStringLiteral("day") : QStringLiteral("days"), time);
}

std::optional<RunningCountdown> askState(const QDBusConnection& bus, const QString& service) {
    QDBusMessage getAll = QDBusMessage::createMethodCall(
        service, CountdownBus::Path, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("GetAll"));
    getAll << CountdownBus::Interface;
    const QDBusReply<QVariantMap> answer = bus.call(getAll, QDBus::Block, AnswerTimeoutMs);
    if (!answer.isValid()) {
        return std::nullopt;
    }
    const QVariantMap state = answer.value();
    RunningCountdown countdown;
    countdown.service = service;
    // A property missing from the answer reads as false, empty or 0, so an answer without Counting
    // shows as idle.
    countdown.counting = state.value(QStringLiteral("Counting")).toBool();
    countdown.action = state.value(QStringLiteral("Action")).toString();
    countdown.moment = state.value(QStringLiteral("Moment")).toString();
    countdown.secondsLeft = state.value(QStringLiteral("SecondsLeft")).toLongLong();
    return countdown;
}

} // namespace

QString RunningCountdown::text() const {
    if (!counting) {
        return QStringLiteral("idle");
    }
    // What another instance answers is quoted as one readable line, as any outside text.
    const QString what = action.isEmpty() ? QStringLiteral("The countdown") : echoed(action);
    // One arg() call fills all three places in a single pass, so a "%2" inside another instance's
    // action stays as it is.
    return QStringLiteral("%1 at %2, in %3").arg(what, echoed(moment), timeLeftText(secondsLeft));
}

std::vector<RunningCountdown> runningCountdowns(const QDBusConnection& sessionBus) {
    std::vector<RunningCountdown> found;
    if (!sessionBus.isConnected()) {
        return found;
    }
    const QDBusReply<QStringList> names = sessionBus.interface()->registeredServiceNames();
    QStringList instances;
    for (const QString& name : names.value()) {
        if (name.startsWith(CountdownBus::ServicePrefix)) {
            instances.append(name);
        }
    }
    std::sort(instances.begin(), instances.end(),
              [](const QString& a, const QString& b) { return pidOf(a) < pidOf(b); });
    for (const QString& service : instances) {
        // An instance can quit between the listing and its question; the failed call drops that
        // one and the search goes on.
        if (std::optional<RunningCountdown> countdown = askState(sessionBus, service)) {
            found.push_back(*countdown);
        }
    }
    return found;
}

bool cancelCountdown(const QDBusConnection& sessionBus, const RunningCountdown& instance) {
    const QDBusMessage cancel = QDBusMessage::createMethodCall(
        instance.service, CountdownBus::Path, CountdownBus::Interface, QStringLiteral("Cancel"));
    const QDBusReply<bool> answer = sessionBus.call(cancel, QDBus::Block, AnswerTimeoutMs);
    // After a timeout, false does not prove that the countdown goes on: the instance may still
    // handle the message late.
    return answer.isValid() && answer.value();
}
