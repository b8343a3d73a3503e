# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The countdown in the panel: the real program under a headless sway whose bar, swaybar, is a real
StatusNotifierWatcher and host on the private session bus. While a countdown runs, the program's
item is in the bar, with the action and the time left in its tooltip; its menu's "Cancel countdown"
cancels as the window's Cancel does, and the item goes with the countdown. Without a panel nothing
changes and nothing is said."""

import ctypes
import datetime
import json
import os
import re
import signal
import stat
import subprocess
import time
import unittest

import dbus

from desktop import PrivateDesktop, Program, wait_for
from sway_desktop import SwayDesktop

PROGRAM = os.environ["HALVORA_PROGRAM"]
SCREENSHOT = os.environ.get("HALVORA_PANEL_SCREENSHOT")
WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
PROPERTIES = "org.freedesktop.DBus.Properties"

BAR = """
focus_on_window_activation focus
bar {{
    id panel
    position top
    height 24
    swaybar_command {command}
    tray_output *
    tray_padding 2
}}
"""


class PanelDesktop(SwayDesktop):
    """The sway desktop with a bar: sway reads it from its configuration again once the session bus
    is there, and starts swaybar with the bus's address, so that its tray serves on that bus."""

    def start(self):
        super().start()
        command = self.path("swaybar")
        with open(command, "w", encoding="utf-8") as script:
            script.write(f"#!/bin/sh\nDBUS_SESSION_BUS_ADDRESS='{self.session_bus}' "
                         "exec swaybar \"$@\"\n")
        os.chmod(command, stat.S_IRWXU)
        with open(self.path("sway.config"), "a", encoding="utf-8") as config:
            config.write(BAR.format(command=command))
        self.swaymsg("reload")
        bus = dbus.bus.BusConnection(self.session_bus)
        wait_for(lambda: bus.name_has_owner(WATCHER), 20, "swaybar's tray on the session bus")

    def screenshot(self, file_name):
        subprocess.run(["grim", file_name], env=self.environment(), check=True, timeout=20)


def count_blue(png, desktop):
    """How many pixels of the image are the strong blue that the item draws the time left in."""
    raw = subprocess.run(["convert", png, "rgb:-"], env=desktop.environment(), check=True,
                         capture_output=True, timeout=20).stdout
    return sum(1 for at in range(0, len(raw) - 2, 3)
               if raw[at] < 80 and raw[at + 1] < 80 and raw[at + 2] > 200)


class PanelItemTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.desktop = cls.enterClassContext(PanelDesktop())
        cls.bus = dbus.bus.BusConnection(cls.desktop.session_bus)

    def start(self, *arguments, **environment):
        program = self.enterContext(Program(self.desktop, PROGRAM, arguments=arguments,
                                            **environment))
        self.desktop.window_of(program.pid)
        return program

    def item_of(self, program):
        """The item that the program registered with the watcher, as "service/path", or None."""
        watcher = self.bus.get_object(WATCHER, "/StatusNotifierWatcher")
        bus = self.bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
        for item in watcher.Get(WATCHER, "RegisteredStatusNotifierItems",
                                dbus_interface=PROPERTIES):
            service = str(item).split("/", 1)[0]
            try:
                pid = bus.GetConnectionUnixProcessID(service,
                                                     dbus_interface="org.freedesktop.DBus")
            except dbus.DBusException:
                continue  # an item whose program has just ended
            if pid == program.pid:
                return str(item)
        return None

    def item(self, program):
        registered = wait_for(lambda: self.item_of(program), 20, "the program's item")
        service, _, path = registered.partition("/")
        return service, self.bus.get_object(service, "/" + path)

    def tooltip(self, item):
        return str(item.Get(ITEM, "ToolTip", dbus_interface=PROPERTIES)[2])

    def window_title(self, program):
        return next(title for title, _, pid, _ in self.desktop.windows() if pid == program.pid)

    def test_the_item_shows_the_time_left_and_its_menu_cancels_the_countdown(self):
        in_half_an_hour = lambda: (datetime.datetime.now() +
                                   datetime.timedelta(minutes=30)).strftime("%H:%M")
        before = in_half_an_hour()
        earlier = len(self.desktop.power_requests())
        program = self.start("--countdown", "0:30:00", "--start")
        service, item = self.item(program)
        first = self.tooltip(item)
        found = re.fullmatch(r"PowerOff in 00:(\d\d):(\d\d), at (\d\d:\d\d)", first)
        self.assertTrue(found, first)
        self.assertIn(found[3], (before, in_half_an_hour()))
        # each tick of the window shows in the tooltip
        later = wait_for(lambda: (lambda text: text if text != first else None)(
            self.tooltip(item)), 5, "the tooltip to follow the window's tick")
        self.assertLess(later[len("PowerOff in "):][:8], first[len("PowerOff in "):][:8])

        # swaybar draws the item in the bar: the program's icon, blue with the time left
        shot = self.desktop.path("panel.png")
        bar = self.desktop.path("bar.png")
        wait_for(lambda: (self.desktop.screenshot(shot) or True) and subprocess.run(
            ["convert", shot, "-crop", "160x24+1120+0", "+repage", bar], check=True) and
            count_blue(bar, self.desktop) > 20, 10, "the item in the bar")

        menu = self.bus.get_object(service, str(item.Get(ITEM, "Menu",
                                                         dbus_interface=PROPERTIES)))
        entries = {str(child[1]["label"]): int(child[0])
                   for child in menu.GetLayout(0, -1, [], dbus_interface=MENU)[1][2]}
        self.assertEqual(sorted(entries), ["Cancel countdown", "Show Halvora"])
        menu.Event(entries["Cancel countdown"], "clicked", dbus.Int32(0, variant_level=1),
                   dbus.UInt32(0), dbus_interface=MENU)
        wait_for(lambda: self.window_title(program) == "Timer canceled.", 10,
                 "the caption of Cancel")
        wait_for(lambda: self.item_of(program) is None, 10, "the item to go")
        self.assertEqual(self.desktop.power_requests()[earlier:], [])

    def test_a_click_on_the_item_brings_the_window_to_the_front(self):
        # Under XWayland, whose activation sway follows with this configuration; sway has no
        # minimised windows to bring back.
        program = self.start("--countdown", "0:30:00", "--start", QT_QPA_PLATFORM="xcb")
        _, item = self.item(program)
        self.start()  # another window, which takes the focus
        wait_for(lambda: not self.shown_and_focused(program), 10, "the other window's focus")
        item.Activate(0, 0, dbus_interface=ITEM)
        wait_for(lambda: self.shown_and_focused(program), 10, "the window to come to the front")

    def shown_and_focused(self, program):
        def find(node):
            if node.get("pid") == program.pid:
                return node
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                if found := find(child):
                    return found
            return None

        node = find(json.loads(self.desktop.swaymsg("-t", "get_tree")))
        return bool(node and node.get("visible") and node.get("focused"))

    def test_the_item_goes_when_the_countdown_ends_and_when_the_program_exits(self):
        # The countdown ends at the tick after which at most a second is left, a second after
        # the start of one of 2 s. For the README's picture the item's whole is the time left at
        # the first tick, 4 s of a countdown of 5 s: 2 s left are half of it, a second before the
        # expiry.
        expiring = self.start("--countdown", "0:00:05" if SCREENSHOT else "0:00:02", "--start")
        _, item = self.item(expiring)
        if SCREENSHOT:
            # the README's picture: half of the countdown left
            wait_for(lambda: self.tooltip(item).startswith("PowerOff in 00:00:02"), 10,
                     "half of the countdown to pass")
            time.sleep(0.3)  # for the bar to draw the icon of this tick
            shot = self.desktop.path("panel.png")
            self.desktop.screenshot(shot)
            subprocess.run(["convert", shot, "-crop", "200x24+1080+0", "+repage", "-scale",
                            "300%", "-strip", SCREENSHOT], check=True)
        wait_for(lambda: self.desktop.power_requests(), 10, "the power request")
        wait_for(lambda: self.item_of(expiring) is None, 10, "the item to go at the expiry")

        exiting = self.start("--countdown", "0:30:00", "--start")
        self.item(exiting)
        exiting.send_signal(signal.SIGTERM)
        self.assertEqual(exiting.wait(20), 0)
        wait_for(lambda: self.item_of(exiting) is None, 10, "the item to go with the program")


def tray_selection_owned(display):
    """Whether a tray owns the screen's tray selection, as a program looking for one asks."""
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XGetSelectionOwner.restype = ctypes.c_ulong
    xlib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = xlib.XOpenDisplay(display.encode())
    try:
        selection = xlib.XInternAtom(connection, b"_NET_SYSTEM_TRAY_S0", 0)
        return xlib.XGetSelectionOwner(connection, selection) != 0
    finally:
        xlib.XCloseDisplay(connection)


class XEmbedTrayTest(unittest.TestCase):
    """An X desktop whose panel is trayer, an XEmbed tray without StatusNotifierItem: the item is
    a small window of the program's, embedded in the tray."""

    @classmethod
    def setUpClass(cls):
        cls.desktop = cls.enterClassContext(PrivateDesktop())
        cls.desktop.spawn(["trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel",
                           "--width", "80", "--height", "24"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
        wait_for(lambda: tray_selection_owned(cls.desktop.display), 20, "trayer's tray")

    def embedded_item(self, program):
        """The program's window inside the tray, or None."""
        found = subprocess.run(["xdotool", "search", "--pid", str(program.pid)],
                               env=self.desktop.environment(), capture_output=True, text=True)
        for window in found.stdout.split():
            info = subprocess.run(["xwininfo", "-id", window, "-tree"],
                                  env=self.desktop.environment(), capture_output=True,
                                  text=True).stdout
            parent = re.search(r"Parent window id: (0x[0-9a-f]+)", info)
            if parent and "(the root window)" not in info.split("Parent window id:")[1].split(
                    "\n")[0] and self.in_tray(parent[1]):
                return window
        return None

    def in_tray(self, window):
        while True:
            info = self.desktop.run("xwininfo", "-id", window, "-tree")
            if '"panel"' in info.split("Parent window id:")[0]:
                return True
            parent = re.search(r"Parent window id: (0x[0-9a-f]+) \(the root window\)", info)
            if parent:
                return False
            window = re.search(r"Parent window id: (0x[0-9a-f]+)", info)[1]

    def test_a_click_on_the_embedded_item_brings_the_minimised_window_back(self):
        program = self.enterContext(Program(self.desktop, PROGRAM, arguments=(
            "--countdown", "0:30:00", "--start")))
        window = program.main_window(title="Timer Started ...")
        item = wait_for(lambda: self.embedded_item(program), 20, "the item in the tray")
        self.desktop.run("xdotool", "windowminimize", "--sync", window.id)
        wait_for(lambda: "_NET_WM_STATE_HIDDEN" in window.states(), 10, "the window minimised")
        self.desktop.run("xdotool", "mousemove", "--window", item, "5", "5", "click", "1")
        wait_for(lambda: "_NET_WM_STATE_HIDDEN" not in window.states(), 10,
                 "the window back")
        self.desktop.run(PROGRAM, "--cancel")
        wait_for(lambda: window.title() == "Timer canceled.", 10, "the caption of Cancel")
        wait_for(lambda: self.embedded_item(program) is None, 10, "the item to go")


class WithoutPanelTest(unittest.TestCase):
    """An X desktop with neither a StatusNotifierItem host nor an XEmbed tray."""

    def test_the_countdown_runs_and_nothing_is_said(self):
        with PrivateDesktop() as desktop:
            with Program(desktop, PROGRAM, arguments=("--countdown", "0:30:00", "--start"),
                         QT_LOGGING_RULES="halvora.timer.debug=true") as program:
                window = program.main_window(title="Timer Started ...")
                # The first tick shows an item where a panel takes one. The window's thread logs
                # the tick before it handles it, and answers a call that came after only then.
                wait_for(lambda: "tick TimerTL" in program.stderr(), 10, "the first tick")
                bus = dbus.bus.BusConnection(desktop.session_bus)
                counting = bus.call_blocking(
                    f"org.halvora.Halvora.Instance{program.pid}", "/org/halvora/Halvora",
                    PROPERTIES, "Get", "ss", ("org.halvora.Halvora.Countdown", "Counting"))
                self.assertTrue(counting)
                self.assertEqual(window.title(), "Timer Started ...")
                self.assertFalse([name for name in bus.list_names()
                                  if name.startswith("org.kde.StatusNotifier")])
                said = [line for line in program.stderr().splitlines()
                        if not line.startswith("halvora.timer: ")]
                self.assertEqual(said, [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
