// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The program's connection to the desktop session manager, which Qt opens and serves. A session
// manager may close it right after telling the program to end, and one that goes away closes it
// too: either way the session is over. The connection library's own answer to a broken connection
// is to exit the process on the spot, before the window is destroyed and anything of the program's
// own end has run; from this call on, `onBroken` runs instead, and the program ends its own way.
// `onBroken` may run more than once.
void whenSessionManagerConnectionBreaks(void (*onBroken)());
