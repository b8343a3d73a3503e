# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The warning on the real notification servers of the desktops, each run by the test on the private
desktop's display and session bus, where a desktop would start it on demand: xfce4-notifyd,
mate-notification-daemon and dunst offer actions, notify-osd offers none. A countdown shorter than
a minute is warned of at Start, so each row counts down only as long as it needs:

- where the server has actions, the warning of a 00:00:20 countdown is still shown once the
  server's own time is over: a notification of that time, sent beside the warning, has been closed
  as expired (7 s on mate-notification-daemon, whatever the text or urgency, with no setting for
  it; 1 s set in xfce4-notifyd's own settings, which count in whole seconds, and 0.2 s in dunst's,
  where each would be 10 s; xfce4-notifyd keeps a critical notification in any case). Then the
  server's own way of pressing its Cancel (a click on the button at the bubble's place, or
  dunstctl) cancels the countdown, the window's caption says "Timer canceled." and the warning
  goes;
- and at the end of a 00:00:02 countdown the warning is withdrawn, after the power request;
- a server restarted while the warning is up shows it again, and where it has actions, its
  Cancel cancels;
- where it has none, the warning of a 00:00:12 countdown is a bubble and never a dialog of
  buttons, and the action still comes after the bubble has gone (it stays for a time of the
  server's own, 10 s, whatever its text, urgency or expire_timeout, and also when it is withdrawn
  sooner; no setting of notify-osd's shortens it).

After a click the pointer rests in the top left corner, away from the bubbles: a bubble under the
pointer stays past its time.

Each row prints when the server's own time was over, what it showed then, and what was left after
the action.

Usage: test_notification_servers.py SERVER (xfce4-notifyd, mate-notification-daemon, dunst or
notify-osd)."""

import os
import re
import subprocess
import sys
import time
import unittest

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

from desktop import (NOTIFICATIONS, NOTIFICATIONS_PATH, Program, read_accessible, stop_process,
                     wait_for)
from desktop_test_case import PROGRAM, DesktopTestCase

EXPIRED = 1  # NotificationClosed's reason for a notification whose time is over
# wide enough that the bubbles in the top right corner stay clear of the program's window
SCREEN = "1600x1000"


def installed_program(package, name):
    """The executable file of the package with this name, where the package put it."""
    listed = subprocess.run(["dpkg", "-L", package], capture_output=True, text=True).stdout
    for path in listed.splitlines():
        if os.path.basename(path) == name and os.path.isfile(path) and os.access(path, os.X_OK):
            return path
    raise FileNotFoundError(f"{package} has no program {name} (scripts/install-deps test)")


def x_windows(desktop, window_class):
    """The mapped windows of this class, each as (id, x, y, width, height, override-redirect)."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", window_class],
                           env=desktop.environment(), capture_output=True, text=True).stdout
    windows = []
    for window in found.split():
        info = subprocess.run(["xwininfo", "-id", window], env=desktop.environment(),
                              capture_output=True, text=True).stdout
        number = lambda label: int(re.search(label + r":\s+(-?\d+)", info)[1])
        if "IsViewable" in info:
            windows.append((window, number("Absolute upper-left X"),
                            number("Absolute upper-left Y"), number("Width"), number("Height"),
                            "Override Redirect State: yes" in info))
    return windows


class Server:
    """A notification server as the user meets it: its program, whether it offers actions, what
    shows that the warning is on the screen, and how a user presses its Cancel."""

    def __init__(self, package, name, window_class, actions):
        self.package = package
        self.name = name
        self.window_class = window_class
        self.actions = actions
        self.process = None

    def prepare(self, desktop):
        """Once for the desktop, before the server first starts: its own settings."""

    def command(self, desktop):
        return [installed_program(self.package, self.name)]

    def start(self, desktop):
        log = open(desktop.path(self.name + ".log"), "w")
        self.process = desktop.spawn(self.command(desktop), stdout=log, stderr=log)
        log.close()
        bus = dbus.bus.BusConnection(desktop.session_bus)
        wait_for(lambda: bus.name_has_owner(NOTIFICATIONS) or self.process.poll() is not None,
                 20, f"{self.name} to take the name {NOTIFICATIONS}")
        if self.process.poll() is not None:
            with open(desktop.path(self.name + ".log"), encoding="utf-8", errors="replace") as text:
                raise RuntimeError(f"{self.name} ended with status {self.process.returncode}: "
                                   + text.read())

    def stop(self, desktop):
        stop_process(self.process)
        bus = dbus.bus.BusConnection(desktop.session_bus)
        wait_for(lambda: not bus.name_has_owner(NOTIFICATIONS), 10,
                 f"{self.name} to give up the name")

    def bubbles(self, desktop, windows=None):
        """The warning's windows on the screen, as x_windows() gives them: the server's windows
        bigger than the hidden one that GTK programs keep; of `windows` where given."""
        if windows is None:
            windows = x_windows(desktop, self.window_class)
        return [window for window in windows if window[3] > 10 and window[4] > 10]

    def shown_count(self, desktop):
        """How many notifications the server shows."""
        return len(self.bubbles(desktop))

    def how_shown(self):
        return f"a mapped {self.window_class} window"

    def press_cancel(self, desktop):
        """A click on the bubble's Cancel button, found where the server's own accessible view
        puts it."""
        bubbles = self.bubbles(desktop)

        def button():
            for line in (read_accessible(desktop, "extents") or "").splitlines():
                role, name, *extents = line.split("\t")
                if role != "push button" or name != "Cancel":
                    continue
                x, y, width, height = (int(value) for value in extents)
                centre = (x + width // 2, y + height // 2)
                if any(left <= centre[0] < left + w and top <= centre[1] < top + h
                       for _, left, top, w, h, _ in bubbles):
                    return centre
            return None

        x, y = wait_for(button, 20, f"the Cancel button of {self.name}'s bubble")
        # onto the button from elsewhere, as a hand moves: a bubble mapped under a pointer that
        # already rests there would not take the click for the button's. Then away again, into
        # the corner where no bubble comes: a bubble under the pointer keeps it past its time.
        desktop.run("xdotool", "mousemove", "--sync", str(x), str(y), "click", "1",
                    "mousemove", "--sync", "0", "0")
        return f"a click at the bubble's Cancel button ({x}, {y}) through XTest"


class XfceNotifyd(Server):
    """xfce4-notifyd reads its settings from xfconfd, which an Xfce session runs: here with the
    server's own time (expire-timeout, in seconds) at 1 s instead of 10 s. A critical notification
    it never closes of its own time."""

    def prepare(self, desktop):
        channels = os.path.join(desktop.path("home"), ".config", "xfce4", "xfconf",
                                "xfce-perchannel-xml")
        os.makedirs(channels)
        with open(os.path.join(channels, "xfce4-notifyd.xml"), "w", encoding="utf-8") as channel:
            channel.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                          '<channel name="xfce4-notifyd" version="1.0">\n'
                          '  <property name="expire-timeout" type="int" value="1"/>\n'
                          '</channel>\n')
        desktop.spawn([installed_program("xfconf", "xfconfd")])
        bus = dbus.bus.BusConnection(desktop.session_bus)
        wait_for(lambda: bus.name_has_owner("org.xfce.Xfconf"), 20, "xfconfd")


class Dunst(Server):
    """dunst answers for itself over its own interface; a middle click or dunstctl does the action
    of a notification that has only one. Its own time is 0.2 s here for every urgency, where its
    packaged settings give 10 s and keep a critical notification until it is closed."""

    def prepare(self, desktop):
        with open(desktop.path("dunstrc"), "w", encoding="utf-8") as settings:
            for urgency in ("low", "normal", "critical"):
                settings.write(f"[urgency_{urgency}]\n    timeout = 200ms\n")

    def command(self, desktop):
        return super().command(desktop) + ["-config", desktop.path("dunstrc")]

    def shown_count(self, desktop):
        return int(desktop.run("dunstctl", "count", "displayed"))

    def how_shown(self):
        return "dunstctl count displayed"

    def press_cancel(self, desktop):
        desktop.run("dunstctl", "action", "0")
        return "dunstctl action 0"


SERVERS = {server.name: server for server in (
    XfceNotifyd("xfce4-notifyd", "xfce4-notifyd", "xfce4-notifyd", actions=True),
    Server("mate-notification-daemon", "mate-notification-daemon", "mate-notification-daemon",
           actions=True),
    Dunst("dunst", "dunst", "Dunst", actions=True),
    Server("notify-osd", "notify-osd", "notify-osd", actions=False),
)}
SERVER = SERVERS[sys.argv.pop(1)] if __name__ == "__main__" else None


def report(what):
    print(f"{SERVER.name}: {what}", flush=True)


class NotificationServerTest(DesktopTestCase):
    desktop_options = {"screen": SCREEN, "accessibility": True}
    measures_window_font = False

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        SERVER.prepare(cls.desktop)

    def setUp(self):
        # each case on a server of its own, which has shown nothing before
        SERVER.start(self.desktop)
        self.addCleanup(SERVER.stop, self.desktop)
        self.earlier_requests = len(self.desktop.power_requests())

    def requests(self):
        return self.desktop.power_requests()[self.earlier_requests:]

    def start(self, countdown):
        """The program counting down from Start; returns its window and the moment of Start."""
        program = self.enterContext(Program(self.desktop, PROGRAM,
                                            arguments=("--countdown", countdown, "--start")))
        window = program.main_window(title="Timer Started ...")
        return window, time.monotonic()

    def shown(self):
        return SERVER.shown_count(self.desktop) > 0

    def wait_out_the_servers_own_time(self):
        """Sends a notification of the server's own time (expire_timeout -1) and waits until the
        server has closed it as expired and taken it off the screen; returns how long it stayed."""
        bus = dbus.bus.BusConnection(self.desktop.session_bus,
                                     mainloop=dbus.mainloop.glib.DBusGMainLoop())
        self.addCleanup(bus.close)
        closed = {}
        bus.add_signal_receiver(lambda number, reason: closed.setdefault(int(number), int(reason)),
                                "NotificationClosed", NOTIFICATIONS, path=NOTIFICATIONS_PATH)
        server = dbus.Interface(bus.get_object(NOTIFICATIONS, NOTIFICATIONS_PATH), NOTIFICATIONS)
        sent = time.monotonic()
        number = int(server.Notify("Halvora tests", 0, "", "Of the server's own time", "", [],
                                   {}, -1))

        def closed_by_now():
            while GLib.MainContext.default().iteration(False):
                pass
            return number in closed

        wait_for(closed_by_now, 20, "the server to close its own time's notification")
        stayed = time.monotonic() - sent
        self.assertEqual(closed, {number: EXPIRED}, "what the server closed, and why")
        wait_for(lambda: SERVER.shown_count(self.desktop) <= 1, 10,
                 "the notification of the server's own time to go")
        return stayed

    @unittest.skipUnless(SERVER and SERVER.actions, "the server offers no actions")
    def test_the_warning_stays_and_its_cancel_cancels(self):
        window, started = self.start("0:00:20")
        wait_for(self.shown, 10, "the warning")
        own_time = self.wait_out_the_servers_own_time()
        self.assertTrue(self.shown(), f"the warning is gone once the server's own time of "
                                      f"{own_time:.1f} s is over ({SERVER.how_shown()})")
        report(f"the server's own time was over after {own_time:.1f} s, "
               f"{time.monotonic() - started:.1f} s after Start, and the warning is shown "
               f"({SERVER.how_shown()})")
        how = SERVER.press_cancel(self.desktop)
        wait_for(lambda: window.title() == "Timer canceled.", 10, "the caption of a cancel")
        cancelled = time.monotonic()
        wait_for(lambda: not self.shown(), 10, "the warning to go after the cancel")
        report(f"Cancel pressed by {how}: \"Timer canceled.\", and the warning went within "
               f"{time.monotonic() - cancelled:.1f} s")
        self.assertEqual(self.requests(), [])

    def test_a_restarted_server_shows_the_warning_again(self):
        window, started = self.start("0:00:20")
        wait_for(self.shown, 10, "the warning")
        SERVER.stop(self.desktop)
        SERVER.start(self.desktop)
        restarted = time.monotonic()
        wait_for(self.shown, 10, "the warning on the restarted server")
        report(f"restarted, it showed the warning again within "
               f"{time.monotonic() - restarted:.1f} s")
        if SERVER.actions:
            SERVER.press_cancel(self.desktop)
            wait_for(lambda: window.title() == "Timer canceled.", 10, "the caption of a cancel")
            wait_for(lambda: not self.shown(), 10, "the warning to go after the cancel")
        self.assertEqual(self.requests(), [])

    @unittest.skipIf(SERVER and SERVER.actions, "the server offers actions")
    def test_the_warning_is_a_bubble_and_never_a_dialog(self):
        window, started = self.start("0:00:12")
        bubbles, dialogs, seen = [], [], []  # seen: seconds after Start with the bubble up
        while True:
            ended = bool(self.requests())
            # the server's windows once for each look: a bubble, or a window that the window
            # manager manages, a dialog
            windows = x_windows(self.desktop, SERVER.window_class)
            shown = [bubble for bubble in SERVER.bubbles(self.desktop, windows) if bubble[5]]
            bubbles += shown
            dialogs += [window for window in windows if not window[5]]
            if shown:
                seen.append(time.monotonic() - started)
            if ended and not shown:
                break
            # the server keeps a bubble for a time of its own, whatever it is asked
            self.assertLess(time.monotonic(), started + 30, "no power request, or a bubble that "
                                                            "stays")
            time.sleep(0.2)
        self.assertEqual(dialogs, [], "a dialog of the server's own")
        self.assertTrue(bubbles, "no bubble on the screen")
        self.assertEqual(self.requests(), ["PowerOff False"])
        report(f"a bubble {bubbles[0][3]}x{bubbles[0][4]} at ({bubbles[0][1]}, {bubbles[0][2]}), "
               f"from {seen[0]:.1f} s to {seen[-1]:.1f} s after Start ({SERVER.how_shown()}); "
               f"the action at 12 s")

    @unittest.skipUnless(SERVER and SERVER.actions, "the server offers no actions")
    def test_the_warning_is_withdrawn_at_the_end(self):
        window, started = self.start("0:00:02")
        wait_for(self.shown, 10, "the warning")
        wait_for(self.requests, 10, "the power request")
        ended = time.monotonic()
        self.assertEqual(self.requests(), ["PowerOff False"])
        wait_for(lambda: not self.shown(), 5, "the warning to go after the action")
        report(f"after the action the warning went within {time.monotonic() - ended:.1f} s")


if __name__ == "__main__":
    unittest.main(verbosity=2)
