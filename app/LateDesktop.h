// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/ActionWardenPorts.h"
#include "core/CountdownListener.h"
#include "core/Ports.h"
#include "core/SleepWatch.h"

#include <functional>
#include <optional>
#include <vector>

// What the window reaches on the desktop's buses, once they are connected.
struct DesktopReach {
    PowerAction* power = nullptr;
    SleepInhibitor* inhibitor = nullptr;
    ActionNotifier* notifier = nullptr;
    const SleepWatch* sleep = nullptr;
    // Hear the countdown's course from the window, in this order.
    std::vector<CountdownListener*> listeners;
};

// Stands in for the window's ports to the desktop's buses until they are connected. Connecting
// both buses and following the session manager holds the window's first appearance up, and
// nothing the window shows first needs them: they are connected once the window has been painted,
// or at the first use of a port, whichever comes first, and once only. Ending what never began
// connects nothing.
class LateDesktop : public PowerAction,
                    public SleepInhibitor,
                    public ActionNotifier,
                    public SleepWatch,
                    public CountdownListener {
public:
    using Connect = std::function<DesktopReach()>;

    explicit LateDesktop(Connect connect);

    void connect() const;
    bool connected() const { return m_reach.has_value(); }

    void perform(int actionIndex) override;
    // Kept until the power action exists, which hears it then.
    void setListener(PowerActionListener* listener) override;

    void hold(const std::string& why) override;
    void release() override;

    void show(const std::string& summary, const std::string& body) override;
    void withdraw() override;

    std::int64_t elapsedMilliseconds() const override;
    std::int64_t asleepMilliseconds() const override;
    std::uint64_t announcedSleeps() const override;
    bool sleepAnnounced() const override;

    void countdownStarted(const std::string& action, TDateTime moment) override;
    void countdownTicked(const std::string& action, TDateTime timeLeft) override;
    void countdownMovedAfterSleep(const std::string& action, TDateTime timeLeft) override;
    void countdownEnded() override;

private:
    const DesktopReach& reach() const;

    Connect m_connect;
    PowerActionListener* m_powerListener = nullptr;
    mutable std::optional<DesktopReach> m_reach;
};
