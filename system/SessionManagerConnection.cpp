// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/SessionManagerConnection.h"

#include <X11/ICE/ICElib.h>

namespace {

// The library calls a plain function, which can reach nothing but globals.
void (*brokenHandler)() = nullptr;

void onIceIOError(IceConn) {
    if (brokenHandler != nullptr) {
        brokenHandler();
    }
}

} // namespace

void whenSessionManagerConnectionBreaks(void (*onBroken)()) {
    brokenHandler = onBroken;
    IceSetIOErrorHandler(onIceIOError);
}
