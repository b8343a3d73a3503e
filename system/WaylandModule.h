// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "system/WindowSystem.h"

#include <memory>
#include <string>

// The Wayland window systems live in a module of the program's own, opened only where a
// compositor's windows are searched, so that on X11 the program maps neither libwayland-client
// nor what that needs.

// The module of the build tree that the running program lies in, else the installed one beside
// the program's directory. Neither the environment nor the working directory has a say: outside
// input must not choose what code runs.
std::string waylandModulePath();

// The window system of the compositor that `waylandDisplay` names, through the module at
// `modulePath`, with XWayland's windows on `x11Display`; nullptr where the compositor offers
// neither protocol or does not answer, and where the module cannot be opened, which one line on
// standard error then says.
std::unique_ptr<WindowSystem> compositorWindowSystem(const std::string& modulePath,
                                                     const std::string& waylandDisplay,
                                                     const std::string& x11Display);
