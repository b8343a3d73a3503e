// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <memory>
#include <string>

struct xcb_connection_t;
struct XConnectionClose {
    void operator()(xcb_connection_t* connection) const;
};
using XConnection = std::unique_ptr<xcb_connection_t, XConnectionClose>;

// Where the program can show its window, decided before the application object: Qt's platform
// plugin aborts where it cannot start, with advice that does not apply. The X display and a
// Wayland compositor are tried here; the platform goes to QT_QPA_PLATFORM.
struct DisplayChoice {
    // Why no display can be opened, in a few words for the user ("cannot open a display: DISPLAY
    // is not set"); empty when one can.
    std::string unavailable;
    // For QT_QPA_PLATFORM; empty to leave Qt's own choice.
    QByteArray platform;
    // Why the platforms that QT_QPA_PLATFORM lists before `platform` were passed over.
    std::string passedOver;
    // The X display's connection of the check, where it opened: an X server resets when its
    // last client leaves, and refuses connections meanwhile, so it is kept until Qt has its own.
    XConnection xConnection;
};

// QT_QPA_PLATFORM, where set, decides: the first of its platforms that can open its display is
// taken, and one this check does not know is left to Qt. Otherwise a compositor that
// WAYLAND_DISPLAY names comes first, X11 after it; where it has gone, the X display alone.
DisplayChoice chooseDisplay();

// Until done(), a platform that fails to start all the same (one that this check leaves to Qt, or
// a display that went away since) ends the program with one line and exit status 1 instead of
// Qt's abort, the line led by `passedOver`; what Qt says meanwhile is held back.
class PlatformStartGuard {
public:
    explicit PlatformStartGuard(const std::string& passedOver);
    ~PlatformStartGuard();
    PlatformStartGuard(const PlatformStartGuard&) = delete;
    PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;

    // Once the application object stands: why its platform has no screen to show the window on
    // (one without a display, such as linuxfb without a frame buffer), empty when it has one;
    // the messages held back are passed on only where it has one.
    std::string done();

private:
    bool m_active = true;
};
