# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The running countdowns from the command line: each instance of the real program in a private
desktop offers its countdown on the session bus, `--status` prints one line for each, and
`--cancel` cancels every one that counts as its window's Cancel does. Neither needs a display: they
run with the session bus alone."""

import datetime
import os
import re
import subprocess
import unittest

from desktop import Program, Window, wait_for
from desktop_test_case import PROGRAM, DesktopTestCase

STATUS_LINE = re.compile(r"(PowerOff|ReBoot|LogOff) at (\d{4}-\d\d-\d\d \d\d:\d\d:\d\d), in "
                         r"(?:(\d+) days?, )?(\d\d):(\d\d):(\d\d)")


def parse_status(line):
    """(action, moment, seconds left) of a counting instance's line."""
    found = STATUS_LINE.fullmatch(line)
    if not found:
        return None
    days, hours, minutes, seconds = (int(part or 0) for part in found.group(3, 4, 5, 6))
    return (found[1], datetime.datetime.fromisoformat(found[2]),
            ((days * 24 + hours) * 60 + minutes) * 60 + seconds)


class RunningCountdownsTest(DesktopTestCase):
    measures_window_font = False

    def ask(self, option):
        """The program with `option`, with the session bus but without a display."""
        environment = self.desktop.environment()
        del environment["DISPLAY"]
        environment["HALVORA_SETTINGS_DIR"] = self.desktop.settings_directory()
        return subprocess.run([PROGRAM, option], env=environment, capture_output=True, text=True,
                              timeout=20)

    def start(self, *arguments, title):
        """The program and its window once it shows `title`. Found by the process alone: a search
        by title would also find another instance's window of the same title."""
        program = self.enterContext(Program(self.desktop, PROGRAM, arguments=arguments))

        def window():
            for window_id, pid, _ in self.desktop.client_windows():
                if pid == program.pid and Window(self.desktop, window_id).title() == title:
                    return Window(self.desktop, window_id)
            return None

        return program, wait_for(window, 20, f"the window {title!r} of process {program.pid}")

    def test_status_lists_each_instance_and_cancel_cancels_those_counting(self):
        tomorrow = datetime.datetime.now().replace(microsecond=0) + datetime.timedelta(days=1,
                                                                                       hours=1)
        started = datetime.datetime.now()
        _, counting = self.start("--countdown", "0:30:00", "--start", title="Timer Started ...")
        _, at_a_day = self.start("--at", tomorrow.strftime("%Y-%m-%d %H:%M:%S"), "--action",
                                 "reboot", "--start", title="Timer Started ...")
        _, idle = self.start(title="Halvora")

        # the instances register on the bus as they start: wait until all three answer
        status = wait_for(lambda: (lambda r: r if len(r.stdout.splitlines()) == 3 else None)(
            self.ask("--status")), 20, "three instances in --status")
        self.assertEqual((status.returncode, status.stderr), (0, ""))
        first, second, third = status.stdout.splitlines()
        action, moment, left = parse_status(first) or self.fail(first)
        self.assertEqual(action, "PowerOff")
        self.assertLess(abs((moment - (started + datetime.timedelta(minutes=30))).total_seconds()),
                        10, first)
        self.assertTrue(1790 <= left <= 1800, first)
        action, moment, left = parse_status(second) or self.fail(second)
        self.assertEqual((action, moment), ("ReBoot", tomorrow))
        self.assertIn(" 1 day, ", second)
        self.assertLess(abs((tomorrow - datetime.datetime.now()).total_seconds() - left), 10, second)
        self.assertEqual(third, "idle")

        cancel = self.ask("--cancel")
        self.assertEqual((cancel.returncode, cancel.stderr), (0, ""))
        canceled = cancel.stdout.splitlines()
        self.assertEqual(len(canceled), 2, cancel.stdout)
        self.assertTrue(canceled[0].startswith("canceled: PowerOff at "), canceled)
        self.assertTrue(canceled[1].startswith("canceled: ReBoot at " + str(tomorrow)), canceled)
        for window in (counting, at_a_day):
            wait_for(lambda: window.title() == "Timer canceled.", 10, "the caption of Cancel")
        self.assertEqual(idle.title(), "Halvora", "the idle window was left alone")
        self.assertEqual(self.desktop.power_requests(), [])

        after = self.ask("--status")
        self.assertEqual((after.returncode, after.stdout), (0, "idle\nidle\nidle\n"))
        again = self.ask("--cancel")
        self.assertEqual((again.returncode, again.stdout), (1, ""))
        self.assertEqual(again.stderr, "halvora: no countdown runs in this session\n")

    def test_a_window_that_starts_minimised_is_offered_too(self):
        # The instance offers itself once its window has been painted: a window that minimises
        # itself at once must get there all the same.
        settings = self.desktop.settings_directory()
        with open(os.path.join(settings, "Halvora"), "w", encoding="utf-8") as text:
            text.write("[TTimerForm]\nShowCmd=2\n")
        program = self.enterContext(Program(self.desktop, PROGRAM, settings=settings))
        window = program.main_window(visible=False)
        wait_for(lambda: "_NET_WM_STATE_HIDDEN" in window.states(), 10, "the window to minimise")
        status = wait_for(lambda: (lambda r: r if r.returncode == 0 else None)(
            self.ask("--status")), 10, "the minimised instance in --status")
        self.assertEqual((status.stdout, status.stderr), ("idle\n", ""))

    def test_without_an_instance_status_and_cancel_exit_1(self):
        for option in ("--status", "--cancel"):
            with self.subTest(option):
                result = self.ask(option)
                self.assertEqual((result.returncode, result.stdout), (1, ""))
                self.assertRegex(result.stderr, r"^halvora: .* in this session\n$")


if __name__ == "__main__":
    unittest.main(verbosity=2)
