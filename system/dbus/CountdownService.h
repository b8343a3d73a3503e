// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Clock.h"
#include "core/CountdownListener.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

// This instance's countdown on the session bus (CountdownBusNames.h), for `halvora --status` and
// `--cancel`: whether it counts, the action, the moment and the time left as the window last
// showed it, and Cancel, which does what the window's Cancel does. Only a caller of this user may
// cancel. Without a session bus nothing is offered, and nothing fails.
class CountdownService : public QObject, public CountdownListener, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.halvora.Halvora.Countdown")
    Q_PROPERTY(bool Counting READ counting)
    Q_PROPERTY(QString Action READ action)
    Q_PROPERTY(QString Moment READ moment)
    Q_PROPERTY(qlonglong SecondsLeft READ secondsLeft)

public:
    CountdownService(const QDBusConnection& sessionBus, const Clock& clock,
                     QObject* parent = nullptr);

    bool counting() const { return m_counting; }
    QString action() const { return m_action; }
    // The local time of the action, "yyyy-MM-dd HH:mm:ss"; empty while idle.
    QString moment() const { return m_counting ? m_moment : QString(); }
    qlonglong secondsLeft() const { return m_counting ? m_secondsLeft : 0; }

    void countdownStarted(const std::string& action, TDateTime moment) override;
    void countdownTicked(const std::string& action, TDateTime timeLeft) override;
    void countdownMovedAfterSleep(const std::string& action, TDateTime timeLeft) override;
    void countdownEnded() override;

public Q_SLOTS:
    // Cancels the running countdown; false when none runs. A caller of another user is refused.
    Q_SCRIPTABLE bool Cancel();

Q_SIGNALS:
    // Cancel was asked for while the countdown runs.
    void cancelRequested();

private:
    bool callerIsThisUser() const;

    QDBusConnection m_bus;
    const Clock& m_clock;
    bool m_counting = false;
    QString m_action;
    QString m_moment;
    qlonglong m_secondsLeft = 0;
};
