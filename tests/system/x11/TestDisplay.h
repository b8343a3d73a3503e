// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "system/WindowSystem.h"
#include "tests/support/WaitUntil.h"
#include "tests/system/x11/ChildProcess.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Xlib's own header stays in the sources: its macros (None, Bool, Status) break GoogleTest's.
struct _XDisplay;

// X errors print instead of ending the run, so that a window found gone fails only its test.
void reportXErrors();

// An Xvfb server of the test's own on a free display number.
class XvfbServer {
public:
    explicit XvfbServer(const std::vector<std::string>& extraArguments = {});
    const std::string& name() const { return m_name; }

private:
    std::unique_ptr<ChildProcess> m_process;
    std::string m_name;
};

// An Xvfb server, openbox on it when asked for, and the test's own connection for looking on. A
// start that misses its deadline is tried once more (tests/support/SetUpRetry.h).
class TestDisplay {
public:
    explicit TestDisplay(bool withWindowManager);
    ~TestDisplay();
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;

    const std::string& name() const { return m_server->name(); }

    // The window with the keyboard focus; NoWindow (or PointerRoot, 1) when no window has it.
    WindowId focus() const;
    // Gives the window the keyboard focus, as a desktop without a window manager does on a click.
    void giveFocus(WindowId window) const;
    // Moves the pointer to a place on the screen. Test windows open at (100, 100), 300 by 200.
    void movePointer(int x, int y) const;
    bool isViewable(WindowId window) const;
    // WM_STATE's state: 1 normal, 3 iconic; nullopt when the window has none.
    std::optional<long> wmState(WindowId window) const;
    // Whether _NET_WM_STATE holds the state of this name.
    bool hasNetWmState(WindowId window, const char* state) const;
    bool isEscapeDown() const;
    // Asks the window manager, as a pager does, to move the window to the desktop (0 the first).
    void moveToDesktop(WindowId window, long desktop) const;
    // Gives the window a new _NET_WM_NAME, as a program renames its window; nullopt removes it,
    // leaving the window its WM_NAME alone.
    void setNetTitle(WindowId window, const std::optional<std::string>& title) const;
    // Sends the test window a marker message that it logs after everything sent to it before.
    void sendMarker(WindowId window, long number) const;

private:
    void start(bool withWindowManager);
    void stop();
    unsigned long atom(const char* name) const;
    std::vector<unsigned long> property(WindowId window, unsigned long property) const;

    std::unique_ptr<XvfbServer> m_server;
    _XDisplay* m_connection = nullptr;
    std::unique_ptr<ChildProcess> m_windowManager;
};
