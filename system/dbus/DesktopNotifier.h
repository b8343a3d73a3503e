#pragma once

#include "core/ActionWardenPorts.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QDBusPendingCallWatcher;

// One notification through org.freedesktop.Notifications, critical, with the action Cancel. A bus
// without a notification server shows nothing, and nothing fails.
class DesktopNotifier : public QObject, public ActionNotifier {
    Q_OBJECT

public:
    explicit DesktopNotifier(const QDBusConnection& sessionBus, QObject* parent = nullptr);
    ~DesktopNotifier() override;

    void show(const std::string& summary, const std::string& body) override;
    void withdraw() override;

Q_SIGNALS:
    // The user chose Cancel in the notification.
    void cancelRequested();

private Q_SLOTS:
    void actionInvoked(uint id, const QString& actionKey);
    void notificationClosed(uint id, uint reason);

private:
    void waitForPendingNotify();

    QDBusConnection m_bus;
    uint m_id = 0; // the server's number of the notification shown; 0: none
    QDBusPendingCallWatcher* m_pending = nullptr;
};
