// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Clock.h"
#include "core/CountdownListener.h"
#include "core/TimeSettings.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

class QMenu;
class QSystemTrayIcon;
class TTimerForm;

// The countdown in the desktop's panel while it runs: the program's icon with the part of the
// countdown that is left drawn on it, the action and the time left as the window shows them in
// the tooltip, a click that brings the window back, and a menu with Cancel. Made at Start, and
// only where a panel takes it (a StatusNotifierItem host, or an XEmbed tray on X11); gone when the
// countdown ends.
class CountdownTray : public QObject, public CountdownListener {
    Q_OBJECT

public:
    CountdownTray(TTimerForm& form, const Clock& clock, const TimeSettings& settings,
                  QObject* parent = nullptr);
    ~CountdownTray() override;

    void countdownStarted(const std::string& action, TDateTime moment) override;
    void countdownTicked(const std::string& action, TDateTime timeLeft) override;
    void countdownMovedAfterSleep(const std::string& action, TDateTime timeLeft) override;
    void countdownEnded() override;

private:
    void show(const std::string& action, TDateTime timeLeft);
    void drawPartLeft(TDateTime timeLeft);
    void bringBackTheWindow();

    TTimerForm& m_form;
    const Clock& m_clock;
    const TimeSettings& m_settings;
    // Deleted later: the menu's Cancel ends the countdown, and with it the item, from inside the
    // item's own signal.
    QPointer<QSystemTrayIcon> m_item;
    QPointer<QMenu> m_menu;
    QIcon m_programIcon;
    QString m_at;          // the moment of the action as hh:nn
    TDateTime m_whole = 0; // the time left at the first tick: the whole of the countdown
    int m_drawnPart = -1;  // the part left as drawn, in steps of the circle
};
