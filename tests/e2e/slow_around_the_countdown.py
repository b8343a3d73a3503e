# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The warning and the wake of test_around_the_countdown.py at their real timings, too slow for
./test (about three minutes): a 90 s countdown is warned of once, 60 s before its end, and a moment
passed while the program stood still between logind's PrepareForSleep signals is acted on about a
minute after the wake, not before. Run by hand after a build:
    /usr/bin/python3 tests/e2e/slow_around_the_countdown.py"""

import signal
import time
import unittest

from desktop import Program, wait_for
from desktop_test_case import PROGRAM, DesktopTestCase
from program_buses import wait_until_settled


class RealTimingsTest(DesktopTestCase):
    desktop_options = {"notifications": True}
    measures_window_font = False

    def calls(self, method, since=0):
        return [arguments for name, arguments in self.desktop.notification_calls()[since:]
                if name == method]

    def test_ninety_seconds_are_warned_of_sixty_seconds_before_the_end(self):
        since, requests = len(self.desktop.notification_calls()), len(self.desktop.power_requests())
        with Program(self.desktop, PROGRAM, arguments=["--countdown", "0:01:30", "--start"]) as p:
            p.main_window(title="Timer Started ...")
            started = time.monotonic()
            time.sleep(25)
            self.assertEqual(self.calls("Notify", since), [], "no warning before the last minute")
            [notify] = wait_for(lambda: self.calls("Notify", since), 10, "the warning")
            warned = time.monotonic() - started
            print(f"\nwarned {warned:.1f} s after Start: {notify[4]}")
            self.assertAlmostEqual(warned, 30, delta=1.5)
            wait_for(lambda: self.desktop.power_requests()[requests:], 70, "the power request")
            ended = time.monotonic() - started
            print(f"power request {ended:.1f} s after Start")
            self.assertAlmostEqual(ended, 89.5, delta=1.5)
            self.assertEqual(len(self.calls("Notify", since)), 1)
            self.assertEqual(len(self.calls("CloseNotification", since)), 1)
            self.assertEqual(self.desktop.inhibitors(), [])

    def test_a_moment_passed_asleep_is_acted_on_a_minute_after_the_wake(self):
        since, requests = len(self.desktop.notification_calls()), len(self.desktop.power_requests())
        with Program(self.desktop, PROGRAM, arguments=["--countdown", "0:00:10", "--start"]) as p:
            p.main_window(title="Timer Started ...")
            time.sleep(2)
            wait_until_settled(self.desktop, p)  # its watch on logind's signals in place
            self.desktop.announce_sleep(True)
            wait_until_settled(self.desktop, p)
            p.send_signal(signal.SIGSTOP)
            time.sleep(15)
            p.send_signal(signal.SIGCONT)
            woke = time.monotonic()
            # the program learns of the sleep from logind's announcement alone, which must still
            # hold at its first tick after the wake (test_around_the_countdown.py says why)
            wait_for(lambda: len(self.calls("Notify", since)) == 2, 10, "the notice of the wake")
            self.desktop.announce_sleep(False)
            print(f"\nat the wake: {self.calls('Notify', since)[1][4]}")
            time.sleep(55)
            self.assertEqual(self.desktop.power_requests()[requests:], [], "no action for 55 s")
            wait_for(lambda: self.desktop.power_requests()[requests:], 10, "the power request")
            after = time.monotonic() - woke
            print(f"power request {after:.1f} s after the wake")
            self.assertAlmostEqual(after, 59.5, delta=1.5)


if __name__ == "__main__":
    unittest.main(verbosity=2)
