# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The real program's window under a real window manager (openbox on Xvfb), its edges dragged
with XTest as a hand drags them and maximised by the window manager: the width follows, and the
height always ends at the one that the resize rule keeps, the bottom of the current time's box."""

import os
import time
import unittest

import halvora_window as ui
from desktop import Program, wait_for
from desktop_test_case import PROGRAM, DesktopTestCase


class DragTest(DesktopTestCase):
    """Edges dragged as a hand drags them: pressed, moved a few pixels at a time with a pause
    between the steps, released, all in one run of xdotool. The window manager configures the
    window for each step and the program answers within a few milliseconds, so that the next step's
    configure and the answer cross in every order. A program that answered the configures by
    resizing back failed within ten drags at pauses of 30 ms (30 runs, 10 of them on a loaded
    machine), and got through all sixteen now and then at 20 ms or less."""

    STEPS = 3
    STEP = 10  # pixels
    PAUSE = "0.03"  # seconds
    # The window ends at its size within a few milliseconds of the release; a configure that came
    # after it, and changed it again, would show within this time.
    LATE = 0.05  # seconds

    def drag(self, x, y, dx, dy):
        command = ["xdotool", "mousemove", str(x), str(y), "mousedown", "1"]
        for step in range(1, self.STEPS + 1):
            command += ["sleep", self.PAUSE, "mousemove", str(x + step * dx), str(y + step * dy)]
        self.desktop.run(*command, "sleep", self.PAUSE, "mouseup", "1")

    def window_manager_view(self, window):
        """What the window manager has of the window and the focus, and what it said."""
        with open(self.desktop.path("openbox.log"), encoding="utf-8", errors="replace") as log:
            said = log.read()
        return (self.desktop.run("xprop", "-id", window.id, "_NET_WM_STATE",
                                 "_NET_WM_ALLOWED_ACTIONS", "WM_NORMAL_HINTS", "WM_STATE")
                + self.desktop.run("xprop", "-root", "_NET_ACTIVE_WINDOW")
                + f"the window: {int(window.id):#x}; openbox said: {said!r}")

    def start_on_the_screen(self):
        settings = self.desktop.settings_directory()
        with open(os.path.join(settings, "Halvora"), "w", encoding="utf-8") as text:
            # both right-hand corners of the frame on the screen
            text.write("[TTimerForm]\nNormPos=40,120,740,400\n")
        program = self.enterContext(Program(self.desktop, PROGRAM, settings=settings))
        window = program.main_window()
        fitted = ui.fitted_client_height(self.text_height)
        wait_for(lambda: window.geometry()[1] == fitted, 10, "the fitted height")
        return window, fitted

    def test_stepped_drags_of_the_lower_and_upper_edge_end_at_the_fitted_height(self):
        window, fitted = self.start_on_the_screen()
        # each of the eight kinds of drag twice
        expected = window.geometry()
        for drag in range(16):
            x, y, width, height = window.frame()
            client_width = expected[0]  # where the drag before ended
            # the lower edge and the upper one in turn, each at its right-hand corner so that the
            # width follows too; outward and inward, wider and narrower in turn
            lower = drag % 2 == 0
            outward = drag % 4 < 2
            dy = (1 if lower else -1) * (1 if outward else -1) * self.STEP
            dx = (1 if drag % 8 < 4 else -1) * self.STEP
            self.drag(x + width - 2, y + height - 2 if lower else y + 1, dx, dy)
            expected = (client_width + self.STEPS * dx, fitted)
            wait_for(lambda: window.geometry() == expected, 1,
                     f"drag {drag + 1} to end at {expected[0]}x{expected[1]}")
            time.sleep(self.LATE)
            self.assertEqual(window.geometry(), expected, f"drag {drag + 1}")

    def test_maximising_and_restoring_keep_the_fitted_height(self):
        window, fitted = self.start_on_the_screen()
        normal_width = window.geometry()[0]
        window.focus()
        window.keys("super+Up")  # the window manager's maximise
        try:
            wait_for(lambda: "_NET_WM_STATE_MAXIMIZED_HORZ" in window.states(), 10, "maximised")
        except TimeoutError as missed:
            raise AssertionError(f"{missed}; as the window manager sees it:\n"
                                 + self.window_manager_view(window)) from None
        wait_for(lambda: window.geometry()[1] == fitted, 1,
                 "the maximised window to keep the fitted height")
        self.assertGreater(window.geometry()[0], normal_width, "the width follows")
        window.keys("super+Up")
        wait_for(lambda: window.geometry() == (normal_width, fitted), 1,
                 "the restored window to take its width back at the fitted height")
        self.assertNotIn("_NET_WM_STATE_MAXIMIZED_HORZ", window.states())


if __name__ == "__main__":
    unittest.main(verbosity=2)
