# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""At the end of the session nobody is there to answer a box: with a settings directory that the
program may not write, each termination signal ends the real program with status 0 within a
second, the failure reported as one line on standard error; leaving by Exit still shows the
failure in its boxes, as the user is there to read them.

The tests run as root, whom file permissions do not bind: the program runs without the
capabilities that overrule them, so that its read-only settings directory binds it as it binds any
user.

A session whose manager never tells the program to end still ends it: when its display closes.
"""

import os
import signal
import subprocess
import time
import unittest

import halvora_window as ui
from desktop import PrivateDesktop, Program, stop_process, wait_for
from desktop_test_case import PROGRAM, DesktopTestCase

BOUND_BY_PERMISSIONS = ("setpriv", "--bounding-set=-dac_override,-dac_read_search",
                        "--inh-caps=-dac_override,-dac_read_search")
FAILURE_LINE = "Halvora: Unable to write to Halvora."
SIGNALS = {"sigterm": signal.SIGTERM, "sighup": signal.SIGHUP, "sigint": signal.SIGINT}


class UnwritableSettingsTest(DesktopTestCase):
    def start(self):
        settings = self.desktop.settings_directory()
        os.chmod(settings, 0o555)
        program = self.enterContext(Program(self.desktop, PROGRAM, settings=settings,
                                            launcher=BOUND_BY_PERMISSIONS))
        return program, program.main_window()

    def boxes(self, program, window):
        """The program's windows captioned with the title, other than its main window."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(program.pid),
                                "--name", "^Halvora$"], env=self.desktop.environment(),
                               capture_output=True, text=True).stdout.split()
        return [box for box in found if box != window.id]

    def test_exit_shows_the_failure_in_a_box_at_the_close_query_and_at_the_destruction(self):
        program, window = self.start()
        ui.press(window, "ButtonClose", self.text_height)
        for _ in range(2):
            box = wait_for(lambda: self.boxes(program, window), 10, "an error box")[0]
            self.assertIsNone(program.process.poll(), "the program ended with its box open")
            self.desktop.run("xdotool", "windowactivate", "--sync", box, "key", "Return")
            wait_for(lambda: box not in self.boxes(program, window), 10, "the box to close")
        self.assertEqual(program.wait(20), 0, program.stderr())
        self.assertNotIn("Unable to write", program.stderr())


class DisplayGoneTest(unittest.TestCase):
    def test_the_program_ends_when_its_display_closes(self):
        with PrivateDesktop() as desktop:
            with Program(desktop, PROGRAM) as program:
                program.main_window()
                stop_process(desktop.x_server)
                # Qt ends a program whose display connection breaks with status 1
                self.assertEqual(program.wait(5), 1, program.stderr())


def signal_test(number):
    def test(self):
        program, _ = self.start()
        program.send_signal(number)
        sent = time.monotonic()
        status = program.wait(20)
        ended = time.monotonic() - sent
        self.assertEqual(status, 0, program.stderr())
        self.assertLess(ended, 1.0, "a box held the end up")
        lines = program.stderr().splitlines()
        self.assertEqual([line for line in lines if "Unable to write" in line], [FAILURE_LINE],
                         program.stderr())
        self.assertEqual(os.listdir(program.settings), [], "the directory was written")

    return test


for name, number in SIGNALS.items():
    setattr(UnwritableSettingsTest, f"test_{name}_ends_at_once_with_the_failure_on_stderr",
            signal_test(number))

if __name__ == "__main__":
    unittest.main(verbosity=2)
