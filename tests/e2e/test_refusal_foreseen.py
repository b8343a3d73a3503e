# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""A refusal foreseen at Start by the real program: the mocked logind says the power off would need
a password, or another program holds a shutdown lock, and at once one line on standard error and a
notification say so, while the countdown runs on. The notification goes with the countdown."""

import datetime
import os
import unittest

import dbus

from desktop import LOGIND, LOGIND_MANAGER, LOGIND_PATH, Program, wait_for
from desktop_test_case import PROGRAM, DesktopTestCase



class RefusalForeseenTest(DesktopTestCase):
    desktop_options = {"notifications": True}
    measures_window_font = False

    def answer_can(self, answer):
        for method in ("CanPowerOff", "CanReboot"):
            self.desktop.logind_mock().AddMethod(LOGIND_MANAGER, method, "", "s",
                                                 f"ret = '{answer}'")

    def start(self, action):
        """Starts a countdown of half an hour; returns the window, the moment as hh:mm (of two
        that it may be, should a minute begin during the start), the line the program wrote of the
        refusal and the body of the one notification it showed."""
        earlier = len(self.desktop.notification_calls())
        in_half_an_hour = lambda: (datetime.datetime.now() +
                                   datetime.timedelta(minutes=30)).strftime("%H:%M")
        before = in_half_an_hour()
        program = self.enterContext(Program(self.desktop, PROGRAM, arguments=(
            "--countdown", "0:30:00", "--action", action, "--start")))
        window = program.main_window(title="Timer Started ...")
        after = in_half_an_hour()
        line = wait_for(lambda: next((text for text in program.stderr().splitlines()
                                      if "will be refused" in text), None), 10, "the line")
        wait_for(lambda: [name for name, _ in self.desktop.notification_calls()[earlier:]
                          if name == "Notify"], 10, "the notification")
        bodies = [str(arguments[4]) for name, arguments in
                  self.desktop.notification_calls()[earlier:] if name == "Notify"]
        self.assertEqual(len(bodies), 1, bodies)
        at = before if f" at {before} " in line else after
        return window, at, line, bodies[0]

    def test_a_password_that_logind_would_ask_for(self):
        self.answer_can("challenge")
        window, at, line, body = self.start("poweroff")
        expected = (f"PowerOff at {at} will be refused: systemd-logind needs an administrator's "
                    "password for it")
        self.assertEqual((line, body), (f"halvora: {expected}", expected))
        self.assertEqual(window.title(), "Timer Started ...", "the window is left as it was")

    def test_another_programs_shutdown_lock_and_the_notification_going_with_cancel(self):
        self.answer_can("yes")
        logind = dbus.Interface(self.desktop.system_bus_connection().get_object(
            LOGIND, LOGIND_PATH), LOGIND_MANAGER)
        lock = logind.Inhibit("shutdown", "Package Updater", "Installing updates", "block")
        try:
            window, at, line, body = self.start("reboot")
        finally:
            os.close(lock.take())
        expected = (f"ReBoot at {at} will be refused: \"Package Updater\" blocks shutdown: "
                    "Installing updates")
        self.assertEqual((line, body), (f"halvora: {expected}", expected))
        earlier = len(self.desktop.notification_calls())
        self.desktop.run(PROGRAM, "--cancel")
        wait_for(lambda: window.title() == "Timer canceled.", 10, "the caption of Cancel")
        wait_for(lambda: [name for name, _ in self.desktop.notification_calls()[earlier:]
                          if name == "CloseNotification"], 10, "the notification to go")


if __name__ == "__main__":
    unittest.main(verbosity=2)
