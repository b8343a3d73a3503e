#pragma once

// Whether this program's windows run on a Wayland compositor (Qt's wayland platform). There a
// client can neither learn nor choose where its window is, and the compositor chooses the size,
// which the client can only bound.
bool onWayland();
