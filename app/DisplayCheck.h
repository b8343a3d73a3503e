#pragma once

#include <optional>
#include <string>

// Why the program can open no display, in a few words for the user ("cannot open a display:
// DISPLAY is not set"), or nothing when it may go on: the X display opens, or the platform is left
// to choose one that is not X (QT_QPA_PLATFORM names another, or a Wayland display is named).
// Without this, the platform plugin aborts with advice that does not apply.
std::optional<std::string> displayUnavailable();
