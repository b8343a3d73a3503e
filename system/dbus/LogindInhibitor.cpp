/*
 * Asks logind for the lock without waiting and keeps the descriptor it answers with. hold() sends
 * the call, received() stores the descriptor and release() lets it go, while a request number ties
 * each answer to its hold.
 */
#include "system/dbus/LogindInhibitor.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QString>
#include <cstdio>

LogindInhibitor::LogindInhibitor(const QDBusConnection& systemBus, QObject* parent)
    : QObject(parent)
    , m_bus(systemBus) {}

void LogindInhibitor::hold(const std::string& why) {
    // A failed request leaves m_wanted set, so hold() asks again only after a release().
    if (m_wanted) {
        return;
    }
    m_wanted = true;
    QDBusMessage inhibit = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    inhibit << QStringLiteral("sleep:idle") << QStringLiteral("Halvora")
            << QString::fromStdString(why) << QStringLiteral("block");
    const quint64 request = ++m_request;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(inhibit), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, request](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                received(request, finished->reply());
            });
}

void LogindInhibitor::received(quint64 request, const QDBusMessage& answer) {
    // With hold, release, hold, the requests are 1 and 3: answer 1 no longer matches and is
    // dropped, answer 3 is kept.
    if (request != m_request) {
        return;
    }
    if (answer.type() == QDBusMessage::ErrorMessage) {
        const QDBusError error(answer);
        std::fprintf(stderr,
                     "halvora: no inhibitor lock from systemd-logind, the machine may sleep "
                     "during the countdown: %s: %s\n",
                     qPrintable(error.name()), qPrintable(error.message().simplified()));
        return;
    }
    m_lock = answer.arguments().value(0).value<QDBusUnixFileDescriptor>();
}

void LogindInhibitor::release() {
    m_wanted = false;
    // Makes an answer still under way stale, so that it cannot bring the lock back after the
    // release.
    ++m_request;
    // QDBusUnixFileDescriptor shares its descriptor: the last copy closes it.
    m_lock = QDBusUnixFileDescriptor();
}
