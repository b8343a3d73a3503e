// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/ActionWardenPorts.h"

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QObject>
#include <QString>
#include <chrono>
#include <optional>
#include <vector>

class QDBusMessage;
class QDBusPendingCallWatcher;

// The warning as one critical notification through org.freedesktop.Notifications, kept until it is
// withdrawn, with the action Cancel where the server offers actions; where it offers none, the body
// says where to cancel. Nothing on the way waits for the server, which may be slow, hung, restarted
// or absent: a bus without one shows nothing, and nothing fails. A server that takes the name while
// the warning is wanted shows it again.
class DesktopNotifier : public QObject, public ActionNotifier {
    Q_OBJECT

public:
    // How long the program, as it ends, lets the last answers and closes take.
    static constexpr std::chrono::milliseconds defaultExitWait{1000};

    explicit DesktopNotifier(const QDBusConnection& sessionBus,
                             std::chrono::milliseconds exitWait = defaultExitWait,
                             QObject* parent = nullptr);
    // Withdraws, and waits up to the exit wait for the closes to go out, as the program ends right
    // after.
    ~DesktopNotifier() override;

    void show(const std::string& summary, const std::string& body) override;
    void withdraw() override;

Q_SIGNALS:
    // The user chose Cancel in the notification.
    void cancelRequested();

private Q_SLOTS:
    // Qt DBus connects a bus signal only to a slot named by its signature; the message names the
    // connection that sent it.
    void actionInvoked(uint id, const QString& actionKey, const QDBusMessage& signal);
    void notificationClosed(uint id, uint reason, const QDBusMessage& signal);

private:
    struct Texts {
        QString summary;
        QString body;
        bool operator==(const Texts&) const = default;
    };
    // A notification that a server shows: the unique name of the connection that answered the
    // Notify, and the number it gave, whatever it is (0 too: notify-osd gives it to its dialogs).
    // What the server said it offers, of what the warning may use.
    struct Capabilities {
        bool actions = false;
        bool bodyMarkup = false;
    };
    struct Shown {
        QString server;
        uint id = 0;
    };

    void notifyWanted();
    void askCapabilities();
    void capabilitiesAnswered(QDBusPendingCallWatcher* answer);
    void notifyAnswered(QDBusPendingCallWatcher* answer, const Texts& texts);
    void close(const Shown& notification);
    void serverChanged(const QString& oldOwner, const QString& newOwner);
    bool isShown(uint id, const QDBusMessage& signal) const;

    QDBusConnection m_bus;
    std::chrono::milliseconds m_exitWait;
    QString m_owner;               // the server's unique name, once it changed; empty: none
    std::optional<Texts> m_wanted; // between show() and withdraw()
    std::optional<Capabilities> m_capabilities;     // once the server said
    QDBusPendingCallWatcher* m_asking = nullptr;    // GetCapabilities, until answered
    QDBusPendingCallWatcher* m_notifying = nullptr; // the Notify whose answer is the warning
    std::optional<Shown> m_shown;
    Texts m_shownTexts;
    // Every Notify not yet answered, also those whose server has gone since: the answer names a
    // notification to withdraw.
    std::vector<QDBusPendingCallWatcher*> m_unanswered;
    std::vector<QDBusPendingCall> m_closing; // closes that the program lets go out as it ends
};
