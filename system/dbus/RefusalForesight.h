// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/ActionWardenPorts.h"
#include "core/CountdownListener.h"
#include "core/SessionEnd.h"
#include "core/TimeSettings.h"
#include "system/SessionManagers.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <chrono>
#include <functional>

// At Start, asks whoever will carry the power off or reboot whether it can: the session manager
// where it has such a question, else systemd-logind, and logind's locks for a program that blocks
// shutdown. Where the answer says that the request will be refused when it comes, the user hears
// it at once: one line on standard error and a notification, which goes when the countdown ends.
// Nothing is asked interactively, the window never waits, and a peer that does not answer within
// a second is passed over.
class RefusalForesight : public QObject, public CountdownListener {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultAnswerTimeout{1000};

    // A peer that has not answered within `answerTimeout` is passed over.
    RefusalForesight(const QDBusConnection& sessionBus, const QDBusConnection& systemBus,
                     ActionNotifier& notifier, const TimeSettings& settings,
                     std::chrono::milliseconds answerTimeout = defaultAnswerTimeout,
                     QObject* parent = nullptr);

    void countdownStarted(const std::string& action, TDateTime moment) override;
    void countdownTicked(const std::string&, TDateTime) override {}
    void countdownMovedAfterSleep(const std::string&, TDateTime) override {}
    void countdownEnded() override;

private:
    using AnswerHandler = std::function<void(const QDBusMessage& answer)>;

    void call(const QDBusConnection& bus, const QDBusMessage& message, AnswerHandler onAnswer);
    void askCarrier(const SessionManager* manager, SessionEnd end);
    void askUnlessGnome(const SessionManager& manager, SessionEnd end, const QString& question);
    void askSessionManager(const SessionManager& manager, SessionEnd end, const QString& question);
    void askLogind(SessionEnd end, bool interactiveCarrier);
    void readLocks(const QDBusMessage& answer);
    void answered();

    QDBusConnection m_sessionBus;
    QDBusConnection m_systemBus;
    ActionNotifier& m_notifier;
    const TimeSettings& m_settings;
    std::chrono::milliseconds m_answerTimeout;
    // Counts the Starts, so that answers about a countdown already over are dropped.
    quint64 m_countdown = 0;
    int m_unanswered = 0;
    QString m_what; // "PowerOff at 23:30"
    QStringList m_reasons;
    bool m_shown = false;
};
