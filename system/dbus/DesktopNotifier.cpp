// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/dbus/DesktopNotifier.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>
#include <QVariantMap>
#include <limits>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
const QString CancelKey = QStringLiteral("cancel");
// Where the server offers no buttons, the body says where to cancel.
const QString CancelInTheWindow = QStringLiteral(" Cancel it in the Halvora window.");
// The urgency hint's values: 0 low, 1 normal, 2 critical.
constexpr uchar Critical = 2;
// The expire_timeout of a warning that must stay until the action: even a critical notification
// gets the server's default time otherwise (7 s on MATE's). A server without actions makes a
// notification that never expires into a dialog of buttons of its own (notify-osd does), so it gets
// its own time instead.
constexpr int NeverExpires = 0;
constexpr int ServersOwnTime = -1;
// However late the answer to Notify comes, it names a notification to withdraw: libdbus's
// "no time limit".
constexpr int NoTimeLimit = std::numeric_limits<int>::max();

QDBusMessage methodCall(const QString& destination, const QString& method) {
    return QDBusMessage::createMethodCall(destination, Path, Interface, method);
}

// With no event loop running any more: the connection's own thread takes the answer in.
bool answeredBefore(const QDBusPendingCall& call, const QDeadlineTimer& deadline) {
    while (!call.isFinished() && !deadline.hasExpired()) {
        QThread::msleep(5);
    }
    return call.isFinished();
}

} // namespace

DesktopNotifier::DesktopNotifier(const QDBusConnection& sessionBus,
                                 std::chrono::milliseconds exitWait, QObject* parent)
    : QObject(parent)
    , m_bus(sessionBus)
    , m_exitWait(exitWait) {
    // From any sender: the slots take only what the connection that shows the warning says.
    m_bus.connect(QString(), Path, Interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(actionInvoked(uint, QString, QDBusMessage)));
    m_bus.connect(QString(), Path, Interface, QStringLiteral("NotificationClosed"), this,
                  SLOT(notificationClosed(uint, uint, QDBusMessage)));
    auto* serverWatch = new QDBusServiceWatcher(Service, sessionBus,
                                                QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(serverWatch, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString& oldOwner, const QString& newOwner) {
                serverChanged(oldOwner, newOwner);
            });
}

DesktopNotifier::~DesktopNotifier() {
    withdraw();
    const QDeadlineTimer deadline(m_exitWait);
    for (QDBusPendingCallWatcher* unanswered : m_unanswered) {
        if (answeredBefore(*unanswered, deadline)) {
            const QDBusPendingReply<uint> reply = *unanswered;
            if (reply.isValid()) {
                close({reply.reply().service(), reply.value()});
            }
        }
    }
    for (const QDBusPendingCall& closing : m_closing) {
        answeredBefore(closing, deadline);
    }
}

void DesktopNotifier::show(const std::string& summary, const std::string& body) {
    m_wanted = Texts{QString::fromStdString(summary), QString::fromStdString(body)};
    notifyWanted();
}

void DesktopNotifier::withdraw() {
    m_wanted.reset();
    if (m_shown) {
        close(*m_shown);
        m_shown.reset();
    }
}

// One Notify at a time: a show() while one is unanswered goes out when the answer comes, in place
// of the notification that the answer names, so that none is left over.
void DesktopNotifier::notifyWanted() {
    if (!m_wanted || m_notifying != nullptr) {
        return;
    }
    if (!m_capabilities) {
        askCapabilities();
        return;
    }
    if (m_shown && m_shownTexts == *m_wanted) {
        return;
    }
    const Texts texts = *m_wanted;
    const bool actions = m_capabilities->actions;
    // A server that reads the body as markup would take a text of another program's for some.
    const QString body = m_capabilities->bodyMarkup ? texts.body.toHtmlEscaped() : texts.body;
    QDBusMessage notify = methodCall(Service, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue(Critical)}};
    notify << QStringLiteral("Halvora") << (m_shown ? m_shown->id : 0U) << QString()
           << texts.summary << (actions ? body : body + CancelInTheWindow)
           << (actions ? QStringList{CancelKey, QStringLiteral("Cancel")} : QStringList{}) << hints
           << (actions ? NeverExpires : ServersOwnTime);
    m_notifying = new QDBusPendingCallWatcher(m_bus.asyncCall(notify, NoTimeLimit), this);
    m_unanswered.push_back(m_notifying);
    connect(m_notifying, &QDBusPendingCallWatcher::finished, this,
            [this, texts](QDBusPendingCallWatcher* answer) { notifyAnswered(answer, texts); });
}

void DesktopNotifier::askCapabilities() {
    if (m_asking != nullptr) {
        return;
    }
    m_asking = new QDBusPendingCallWatcher(
        m_bus.asyncCall(methodCall(Service, QStringLiteral("GetCapabilities"))), this);
    connect(m_asking, &QDBusPendingCallWatcher::finished, this,
            &DesktopNotifier::capabilitiesAnswered);
}

void DesktopNotifier::capabilitiesAnswered(QDBusPendingCallWatcher* answer) {
    answer->deleteLater();
    if (answer != m_asking) {
        return; // the server that answered has gone since
    }
    m_asking = nullptr;
    const QDBusPendingReply<QStringList> reply = *answer;
    if (reply.isError()) {
        if (reply.error().type() == QDBusError::ServiceUnknown) {
            // No server when asked: the warning waits for one, or asks the one that came since.
            if (!m_owner.isEmpty()) {
                askCapabilities();
            }
            return;
        }
        m_capabilities = Capabilities{};
    } else {
        m_capabilities = Capabilities{reply.value().contains(QStringLiteral("actions")),
                                      reply.value().contains(QStringLiteral("body-markup"))};
    }
    notifyWanted();
}

void DesktopNotifier::notifyAnswered(QDBusPendingCallWatcher* answer, const Texts& texts) {
    answer->deleteLater();
    std::erase(m_unanswered, answer);
    const QDBusPendingReply<uint> reply = *answer;
    std::optional<Shown> shown;
    if (reply.isValid()) {
        shown = Shown{reply.reply().service(), reply.value()};
    }
    if (answer != m_notifying) {
        // Sent to a server that has gone since: what it shows is not the warning any more.
        if (shown) {
            close(*shown);
        }
        return;
    }
    m_notifying = nullptr;
    if (!shown) {
        return;
    }
    m_shown = shown;
    m_shownTexts = texts;
    if (!m_wanted) {
        withdraw(); // withdrawn before the answer came
        return;
    }
    notifyWanted();
}

// Sent to the connection that shows it, not to the name, which a new server may own by now; and
// never waited for.
void DesktopNotifier::close(const Shown& notification) {
    QDBusMessage close = methodCall(notification.server, QStringLiteral("CloseNotification"));
    close << notification.id;
    std::erase_if(m_closing, [](const QDBusPendingCall& call) { return call.isFinished(); });
    m_closing.push_back(m_bus.asyncCall(close));
}

void DesktopNotifier::serverChanged(const QString& oldOwner, const QString& newOwner) {
    m_owner = newOwner;
    // A server that the bus started on demand answers what was asked while it started.
    if (!oldOwner.isEmpty()) {
        // What the old server said and showed is not the new one's. A server that only gave up
        // the name may still show the warning: it is asked to close it.
        m_capabilities.reset();
        m_asking = nullptr;
        m_notifying = nullptr;
        if (m_shown) {
            close(*m_shown);
            m_shown.reset();
        }
    }
    if (!newOwner.isEmpty()) {
        notifyWanted();
    }
}

bool DesktopNotifier::isShown(uint id, const QDBusMessage& signal) const {
    return m_shown && m_shown->server == signal.service() && m_shown->id == id;
}

void DesktopNotifier::actionInvoked(uint id, const QString& actionKey, const QDBusMessage& signal) {
    if (actionKey == CancelKey && isShown(id, signal)) {
        Q_EMIT cancelRequested();
    }
}

void DesktopNotifier::notificationClosed(uint id, uint, const QDBusMessage& signal) {
    if (isShown(id, signal)) {
        m_shown.reset();
    }
}
