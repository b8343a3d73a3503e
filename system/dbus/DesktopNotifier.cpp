#include "system/dbus/DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
const QString CancelKey = QStringLiteral("cancel");
// The urgency hint's values: 0 low, 1 normal, 2 critical, which a server keeps until dismissed.
constexpr uchar Critical = 2;
// The server's answer to Notify comes at once; a hung server must not hold the window for long.
constexpr int NotifyTimeoutMs = 2000;

QDBusMessage methodCall(const QString& method) {
    return QDBusMessage::createMethodCall(Service, Path, Interface, method);
}

} // namespace

DesktopNotifier::DesktopNotifier(const QDBusConnection& sessionBus, QObject* parent)
    : QObject(parent)
    , m_bus(sessionBus) {
    // Qt DBus connects a bus signal only to a slot named by its signature.
    m_bus.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(actionInvoked(uint, QString)));
    m_bus.connect(Service, Path, Interface, QStringLiteral("NotificationClosed"), this,
                  SLOT(notificationClosed(uint, uint)));
}

DesktopNotifier::~DesktopNotifier() {
    withdraw();
}

void DesktopNotifier::show(const std::string& summary, const std::string& body) {
    waitForPendingNotify();
    QDBusMessage notify = methodCall(QStringLiteral("Notify"));
    const QStringList actions{CancelKey, QStringLiteral("Cancel")};
    const QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue(Critical)}};
    notify << QStringLiteral("Halvora") << m_id << QString() << QString::fromStdString(summary)
           << QString::fromStdString(body) << actions << hints << -1;
    m_pending = new QDBusPendingCallWatcher(m_bus.asyncCall(notify, NotifyTimeoutMs), this);
    connect(m_pending, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                const QDBusPendingReply<uint> reply = *finished;
                if (!reply.isError()) {
                    m_id = reply.value();
                }
                if (finished == m_pending) {
                    m_pending = nullptr;
                }
                finished->deleteLater();
            });
}

void DesktopNotifier::withdraw() {
    waitForPendingNotify();
    if (m_id == 0) {
        return;
    }
    QDBusMessage close = methodCall(QStringLiteral("CloseNotification"));
    close << m_id;
    m_id = 0;
    // Waited for, so that it goes out also when the program ends right after.
    m_bus.call(close, QDBus::Block, NotifyTimeoutMs);
}

void DesktopNotifier::waitForPendingNotify() {
    // Waiting delivers the answer to the handler that show() connected, which takes its number.
    if (m_pending != nullptr) {
        m_pending->waitForFinished();
    }
}

void DesktopNotifier::actionInvoked(uint id, const QString& actionKey) {
    if (id != 0 && id == m_id && actionKey == CancelKey) {
        Q_EMIT cancelRequested();
    }
}

void DesktopNotifier::notificationClosed(uint id, uint) {
    if (id != 0 && id == m_id) {
        m_id = 0;
    }
}
