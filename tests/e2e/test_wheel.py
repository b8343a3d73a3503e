# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The wheel in the real program on a real X server: notches that the X server delivers while the
pointer rests over TimePickerRC step it, the keyboard focus staying where it was, also with the
wheel pressed in, which pastes nothing either; the controls' texts are read back over AT-SPI as an
assistive tool reads them."""

import time
import unittest

import halvora_window as ui
from desktop import Program, read_accessible, wait_for
from desktop_test_case import PROGRAM, DesktopTestCase

WHEEL_TOWARD_THE_USER = "5"  # X's button 5: one notch toward the user
MIDDLE_BUTTON = "2"
# xdotool's click sleeps 100 ms after the button's release unless told otherwise
NO_DELAY = ("--delay", "0")
# A notch's step shows in the first reading after it, which starts some 50 ms after the notch: a
# notch that stepped where it should not have would show by this time.
HANDLED = 0.1  # seconds


class WheelTest(DesktopTestCase):
    desktop_options = {"accessibility": True}

    def accessible(self, *arguments):
        """What accessible.py prints, or None while the program is not yet readable."""
        return read_accessible(self.desktop, *arguments)

    def countdown(self):
        shown = self.accessible("text", "Countdown")
        return shown.strip() if shown is not None else None

    def focused(self):
        return (self.accessible("focused") or "").splitlines()

    def start_with_the_focus_on_start(self):
        program = self.enterContext(Program(self.desktop, PROGRAM,
                                            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
        window = program.main_window()
        window.focus()
        first = wait_for(lambda: self.countdown(), 20, "TimePickerRC to be readable")
        self.assertEqual(first, "00:00:02", "a first run shows the stored duration")
        # The focus starts in TimePickerRC; Tab goes on to the action and then to Start.
        window.keys("Tab", "Tab")
        wait_for(lambda: "push button: Start" in self.focused(), 10, "the focus on Start")
        return window

    def test_ctrl_wheel_over_the_countdown_with_the_focus_on_start_steps_an_hour_from_the_second_notch(self):
        window = self.start_with_the_focus_on_start()
        x, y = ui.centre("TimePickerRC", self.text_height)

        def notch():
            self.desktop.run("xdotool", "mousemove", "--window", window.id, str(x), str(y),
                             "keydown", "ctrl", "click", *NO_DELAY, WHEEL_TOWARD_THE_USER,
                             "keyup", "ctrl")

        notch()
        time.sleep(HANDLED)
        self.assertEqual(self.countdown(), "00:00:02", "the first notch changes nothing")
        notch()
        wait_for(lambda: self.countdown() != "00:00:02", 10, "the second notch to step")
        # The first notch has been handled before the second: a step of the first would show now.
        self.assertEqual(self.countdown(), "01:00:02")
        time.sleep(HANDLED)
        self.assertEqual(self.countdown(), "01:00:02", "one notch, one message")
        self.assertIn("push button: Start", self.focused())

    def test_wheel_with_the_middle_button_held_steps_ten_seconds_from_the_second_notch(self):
        # Pressing the wheel in over the countdown gives it no focus, so every notch passes Start
        # and the form, as the first one does.
        window = self.start_with_the_focus_on_start()
        x, y = ui.centre("TimePickerRC", self.text_height)
        self.desktop.run("xdotool", "mousemove", "--window", window.id, str(x), str(y),
                         "mousedown", MIDDLE_BUTTON)
        shown = []
        try:
            before = self.countdown()
            for notch in range(6):
                self.desktop.run("xdotool", "click", *NO_DELAY, WHEEL_TOWARD_THE_USER)
                if notch == 0:
                    time.sleep(HANDLED)
                    before = self.countdown()
                else:
                    before = wait_for(lambda: (now := self.countdown()) != before and now, 10,
                                      f"notch {notch + 1} to step")
                shown.append(before)
            time.sleep(HANDLED)
            shown.append(self.countdown())
        finally:
            self.desktop.run("xdotool", "mouseup", MIDDLE_BUTTON)
        self.assertEqual(shown, ["00:00:02", "00:00:12", "00:00:22", "00:00:32", "00:00:42",
                                 "00:00:52", "00:00:52"])
        self.assertIn("push button: Start", self.focused())

    def test_a_middle_click_pastes_no_selection_into_the_edit_box(self):
        window = self.start_with_the_focus_on_start()
        x, y = ui.centre("AppEdit", self.text_height)
        # A double click selects the word, which the program then holds as the selection; End
        # leaves no text selected, so a paste would add to it.
        window.click(x, y, count=2)
        window.keys("End")
        self.desktop.run("xdotool", "mousemove", "--window", window.id, str(x), str(y), "click",
                         *NO_DELAY, MIDDLE_BUTTON)
        time.sleep(HANDLED)  # a paste shows as a notch's step does
        self.assertEqual(self.accessible("text", "Application to close").strip(), "mixmp3")


if __name__ == "__main__":
    unittest.main(verbosity=2)
