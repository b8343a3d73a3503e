# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The window as a screen reader and a keyboard-only user meet it on a real X server, read over
AT-SPI as an assistive tool reads it: the date picker's tick box and drop-down button have names,
the mode buttons, which take no focus, say their shortcuts, and those keys, pressed on the
keyboard, switch the mode."""

import unittest

from desktop import Program, read_accessible, wait_for
from desktop_test_case import PROGRAM, DesktopTestCase



class ReaderAndKeysTest(DesktopTestCase):
    desktop_options = {"accessibility": True}
    measures_window_font = False

    def start(self):
        program = self.enterContext(Program(self.desktop, PROGRAM,
                                            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
        window = program.main_window()
        wait_for(lambda: read_accessible(self.desktop, "parts", "Date"), 20,
                 "the window over AT-SPI")
        return window

    def lines(self, *arguments):
        return (read_accessible(self.desktop, *arguments) or "").splitlines()

    def test_the_date_pickers_tick_box_and_drop_down_button_have_names(self):
        self.start()
        self.assertCountEqual(self.lines("parts", "Date"),
                              ["spin button\tDate", "check box\tUse this date",
                               "push button\tOpen calendar"])

    def test_the_mode_buttons_say_their_shortcuts_and_the_keys_switch_the_mode(self):
        window = self.start()
        described = self.lines("described")
        for name, key in (("Real time mode", "Ctrl+1"), ("Countdown mode", "Ctrl+2")):
            self.assertIn(f"check box\t{name}\tShortcut: {key}", described)

        window.focus()
        for key, down, up in (("ctrl+1", "Real time mode", "Countdown mode"),
                              ("ctrl+2", "Countdown mode", "Real time mode")):
            window.keys(key)
            wait_for(lambda: self.lines("checked", down) == ["checked"], 10,
                     f"{key} to put {down!r} down")
            self.assertEqual(self.lines("checked", up), ["unchecked"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
