# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""What accompanies a countdown of the real program outside its window, against a mocked logind on
a private system bus and a mocked notification server on a private session bus: the inhibitor lock
from Start to the end, the notification before the action with its Cancel, and a moment that passed
while the machine slept, which gets a minute after the wake instead of acting at once. The machine's
sleep is played by stopping the program between logind's two PrepareForSleep signals. The warning a
minute before a longer countdown is checked with a countdown shorter than a minute, which is warned
of at Start; the lead itself is checked in the core's tests with a clock of their own."""

import re
import signal
import time
import unittest

import halvora_window as ui
from desktop import Program, read_accessible, wait_for
from desktop_test_case import PROGRAM, DesktopTestCase
from program_buses import wait_until_offered, wait_until_settled


class AroundTheCountdown(DesktopTestCase):
    desktop_options = {"accessibility": True, "notifications": True}

    def setUp(self):
        self.earlier_calls = (len(self.desktop.notification_calls())
                              if self.desktop.notifications else 0)
        self.earlier_requests = len(self.desktop.power_requests())

    def start(self, *arguments, title="Halvora"):
        program = self.enterContext(Program(self.desktop, PROGRAM, arguments=arguments,
                                            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
        return program, program.main_window(title=title)

    def requests(self):
        return self.desktop.power_requests()[self.earlier_requests:]

    def calls(self, method):
        """The notification server's calls of `method` during this test."""
        return [arguments for name, arguments in self.desktop.notification_calls()[
            self.earlier_calls:] if name == method]

    def last_notification_id(self):
        """The server numbers new notifications from 1, one after the other."""
        return sum(1 for name, arguments in self.desktop.notification_calls()
                   if name == "Notify" and arguments[1] == 0)

    def time_left(self):
        """TLText's caption as an assistive tool reads it, when it shows a time."""
        labels = read_accessible(self.desktop, "labels", "Time Left") or ""
        times = [label for label in labels.splitlines()
                 if re.fullmatch(r"\d\d:\d\d:\d\d", label)]
        return times[0] if times else None

    def wait_for_title(self, window, title):
        wait_for(lambda: window.title() == title, 10, f"the caption {title!r}")

    def clock(self):
        return read_accessible(self.desktop, "labels", "Current Time")

    def assert_the_countdown_stands_while_the_clock_runs(self):
        """Each tick of a running countdown shows the clock and the time left together: the clock
        moving on with the time left as it was shows a tick of the clock alone."""
        shown, clock = self.time_left(), self.clock()
        wait_for(lambda: self.clock() != clock, 5, f"the clock to move on from {clock!r}")
        self.assertEqual(self.time_left(), shown, "the countdown stopped")


# Each class runs in a desktop of its own (tests/e2e/CMakeLists.txt), side by side.
class LockTest(AroundTheCountdown):
    def test_the_lock_lasts_from_start_to_cancel_one_however_often_start_is_pressed(self):
        program, window = self.start("--countdown", "0:10:00")
        wait_until_offered(self.desktop, program)
        wait_until_settled(self.desktop, program)
        self.assertEqual(self.desktop.inhibitors(), [], "no lock while idle")
        ui.press(window, "ButtonStart", self.text_height)
        self.wait_for_title(window, "Timer Started ...")
        [lock] = wait_for(self.desktop.inhibitors, 10, "the lock")
        self.assertEqual(lock[:2], ("sleep:idle", "Halvora"))
        self.assertRegex(lock[2], r"^PowerOff at \d\d:\d\d( in 1 day)?$")
        self.assertEqual(lock[3], "block")
        ui.press(window, "ButtonStart", self.text_height)
        time.sleep(0.5)
        self.assertEqual(len(self.desktop.inhibitors()), 1)
        ui.press(window, "ButtonCancel", self.text_height)
        self.wait_for_title(window, "Timer canceled.")
        wait_for(lambda: self.desktop.inhibitors() == [], 10, "the lock to go")
        ui.press(window, "ButtonStart", self.text_height)
        wait_for(lambda: len(self.desktop.inhibitors()) == 1, 10, "the lock of the next Start")
        self.assertEqual(self.calls("Notify"), [], "no warning before the last minute")
        program.send_signal(signal.SIGKILL)
        program.wait()
        wait_for(lambda: self.desktop.inhibitors() == [], 10, "the lock of a killed program to go")

    def test_exit_closes_the_notification_and_releases_the_lock(self):
        program, window = self.start("--countdown", "0:00:30", "--start",
                                     title="Timer Started ...")
        wait_for(lambda: self.calls("Notify"), 10, "the notification")
        program.send_signal(signal.SIGTERM)
        self.assertEqual(program.wait(20), 0, program.stderr())
        # sent before the exit, it may reach the server a moment after
        wait_for(lambda: self.calls("CloseNotification"), 5, "the notification to close")
        self.assertEqual(len(self.calls("CloseNotification")), 1)
        wait_for(lambda: self.desktop.inhibitors() == [], 10, "the lock to go")
        self.assertEqual(self.requests(), [])


class NotificationTest(AroundTheCountdown):
    def test_a_short_countdown_is_warned_of_at_start_and_the_lock_goes_with_the_request(self):
        # the shortest countdown that acts on a tick of its own, a second after Start, with the
        # warning and the lock of Start to see before
        program, window = self.start("--countdown", "0:00:02", "--action", "reboot", "--start",
                                     title="Timer Started ...")
        [notify] = wait_for(lambda: self.calls("Notify"), 10, "the notification")
        app, replaces, _, summary, body, actions, hints, _ = notify
        self.assertEqual((app, summary), ("Halvora", "Halvora"))
        self.assertEqual(replaces, 0)
        self.assertRegex(body, r"^ReBoot in 2 seconds, at \d\d:\d\d:\d\d\.$")
        self.assertEqual(list(actions), ["cancel", "Cancel"])
        self.assertEqual(hints["urgency"], 2, "critical")
        self.assertEqual(len(self.desktop.inhibitors()), 1)
        wait_for(self.requests, 10, "the power request")
        self.assertEqual(self.requests(), ["Reboot False"])
        # the program lets the lock go once the request has gone out, and logind sees it go when
        # the lock's descriptor closes: a moment after it logged the request
        wait_for(lambda: self.desktop.inhibitors() == [], 5, "the lock to go with the request")
        wait_for(lambda: self.calls("CloseNotification"), 5, "the notification to close")
        self.assertEqual(self.calls("CloseNotification"), [[self.last_notification_id()]])
        self.assertEqual(len(self.calls("Notify")), 1)

    def test_cancel_in_the_notification_cancels_the_countdown(self):
        program, window = self.start("--countdown", "0:00:20", "--start",
                                     title="Timer Started ...")
        wait_for(lambda: self.calls("Notify"), 10, "the notification")
        self.desktop.invoke_notification_action(self.last_notification_id(), "cancel")
        self.wait_for_title(window, "Timer canceled.")
        wait_for(lambda: self.calls("CloseNotification"), 5, "the notification to close")
        wait_for(lambda: self.desktop.inhibitors() == [], 10, "the lock to go")
        self.assert_the_countdown_stands_while_the_clock_runs()
        self.assertEqual(self.requests(), [])


class Sleeping(AroundTheCountdown):
    def sleep_for(self, program, seconds):
        """The machine sleeps for `seconds`: logind announces it, and once the program has heard
        it, as it would before a sleep, the program stands still until it wakes. logind's
        announcement of the wake is the caller's."""
        wait_until_settled(self.desktop, program)  # its watch on logind's signals in place
        self.desktop.announce_sleep(True)
        wait_until_settled(self.desktop, program)
        program.send_signal(signal.SIGSTOP)
        time.sleep(seconds)
        program.send_signal(signal.SIGCONT)


class SleepPastTheMomentTest(Sleeping):
    def test_a_moment_passed_asleep_gets_a_minute_from_the_wake_and_a_notification(self):
        # The moment comes on the first tick, a second after Start, and the program stands still
        # before it. A sleep no shorter than the countdown has passed its moment whichever tick
        # came last before it.
        program, window = self.start("--countdown", "0:00:02", "--start",
                                     title="Timer Started ...")
        wait_for(lambda: self.calls("Notify"), 10, "the warning at Start")
        self.sleep_for(program, 2)
        # A stopped program's clocks show no sleep, as a real sleep's boot-time clock would: it
        # learns of the sleep from logind's announcement alone, which must still hold at its first
        # tick after the wake. The wake's announcement therefore follows that tick.
        wait_for(lambda: len(self.calls("Notify")) == 2, 10, "the notification of the wake")
        self.desktop.announce_sleep(False)
        body = self.calls("Notify")[1][4]
        self.assertRegex(body, r"^PowerOff was due while the computer was asleep\. It now happens "
                               r"in 60 seconds, at \d\d:\d\d:\d\d\.$")
        self.assertEqual(self.calls("Notify")[1][1], self.last_notification_id(),
                         "it replaces the warning")
        shown = wait_for(self.time_left, 10, "the time left")
        self.assertIn(shown, ("00:01:00", "00:00:59", "00:00:58"))
        self.assertEqual(len(self.desktop.inhibitors()), 1, "the lock is held on")
        # the tick after the wake's: one that caught up on the ticks slept through would act
        wait_for(lambda: self.time_left() != shown, 5, f"the countdown to move on from {shown}")
        self.assertEqual(self.requests(), [], "no action at the wake")
        self.assertEqual(window.title(), "Timer Started ...")
        self.desktop.invoke_notification_action(self.last_notification_id(), "cancel")
        self.wait_for_title(window, "Timer canceled.")
        self.assertEqual(self.requests(), [])


class SleepBeforeTheMomentTest(Sleeping):
    def test_a_sleep_that_ends_before_the_moment_changes_nothing(self):
        # acts on its fourth tick, 4 s after Start: 1.5 s after the wake below
        program, window = self.start("--countdown", "0:00:05", "--start",
                                     title="Timer Started ...")
        started = time.monotonic()
        wait_for(lambda: self.calls("Notify"), 10, "the warning at Start")
        # two seconds: the wake's tick has missed one, as after any sleep
        self.sleep_for(program, 2)
        woke = time.monotonic()
        self.desktop.announce_sleep(False)
        wait_for(self.requests, 15, "the power request")
        requested = time.monotonic()
        self.assertEqual(self.requests(), ["PowerOff False"])
        # on its second, about 4 s after Start and 1.5 s after the wake: not at the wake, nor a
        # minute after it
        self.assertGreater(requested - woke, 0.5, "the request came at the wake")
        self.assertLess(requested - started, 5.5)
        self.assertEqual(len(self.calls("Notify")), 1, "no notification of a wake")


class WithoutPeersTest(AroundTheCountdown):
    desktop_options = {"accessibility": True}

    def test_without_a_notification_server_or_a_lock_the_countdown_runs_on(self):
        self.desktop.logind_mock().AddMethod(
            "org.freedesktop.login1.Manager", "Inhibit", "ssss", "h",
            "raise dbus.exceptions.DBusException('not here', "
            "name='org.freedesktop.DBus.Error.AccessDenied')")
        # a countdown of a second that has ended by the time its window is found
        program, window = self.start("--countdown", "0:00:02", "--start", title="PowerOff")
        wait_for(self.requests, 10, "the power request")
        self.assertEqual(self.requests(), ["PowerOff False"])
        lines = program.stderr().splitlines()
        self.assertEqual(len([line for line in lines if "inhibitor lock" in line]), 1, lines)


if __name__ == "__main__":
    unittest.main(verbosity=2)
