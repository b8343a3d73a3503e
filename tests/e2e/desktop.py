# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""A private desktop for running the real program: an X server with a window manager, a session bus,
a system bus with a mocked systemd-logind, and a home and runtime directory of its own. Nothing
started in it can reach this machine's own display, buses or files, so a power request that the
program makes lands in the mock and ends nothing."""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import dbus

HERE = os.path.dirname(os.path.abspath(__file__))
SYSTEM_PYTHON = "/usr/bin/python3"  # Debian's python3-dbusmock loads only in Debian's python
LOGIND = "org.freedesktop.login1"
LOGIND_PATH = "/org/freedesktop/login1"
LOGIND_MANAGER = "org.freedesktop.login1.Manager"
MOCK_INTERFACE = "org.freedesktop.DBus.Mock"
NOTIFICATIONS = "org.freedesktop.Notifications"
NOTIFICATIONS_PATH = "/org/freedesktop/Notifications"
PR_SET_PDEATHSIG = 1

_libc = ctypes.CDLL(None, use_errno=True)


def end_with_parent():
    """Run in a child before its program starts: it gets SIGTERM when the process that started it
    dies, so that no peer outlives a test that was killed."""
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def wait_for(condition, timeout, what):
    """Polls until condition() returns something true and returns it."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(0.02)


class DidNotStart(TimeoutError):
    """A part of a desktop that did not come up by its start-up deadline."""


def start_retrying_once(start, undo):
    """Brings a desktop up by start(); when a part of it misses its start-up deadline (on a loaded
    machine, say), says so on standard error and in the file that HALVORA_SETUP_RETRIES names,
    which ./test prints after the run, undoes what came up and starts once more. Only a start-up
    is tried twice, never a test's assertions."""
    try:
        start()
        return
    except (TimeoutError, subprocess.TimeoutExpired) as missed:
        what = str(missed)
    test = os.environ.get("HALVORA_TEST_NAME", os.path.basename(sys.argv[0]))
    print(f"set-up retried once: {test}: {what}", file=sys.stderr, flush=True)
    if "HALVORA_SETUP_RETRIES" in os.environ:
        with open(os.environ["HALVORA_SETUP_RETRIES"], "a", encoding="utf-8") as retries:
            first_line = what.partition("\n")[0]
            retries.write(f"{test}: {first_line}\n")
    undo()
    start()


def read_accessible(desktop, *arguments):
    """What accessible.py prints of the desktop's programs for these arguments, or None while
    nothing there is readable yet."""
    result = subprocess.run([SYSTEM_PYTHON, os.path.join(HERE, "accessible.py"), *arguments],
                            env=desktop.environment(), capture_output=True, text=True, timeout=20)
    return result.stdout if result.returncode == 0 else None


def stop_process(process, timeout=5):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class PrivateDesktop:
    """Without `window_manager`, the screen has none until a program of the desktop starts one, as
    a desktop's session manager does. With `accessibility` its programs can be read over AT-SPI,
    and with `notifications` a notification server shows their notifications."""

    def __init__(self, window_manager=True, screen="1024x768", accessibility=False,
                 notifications=False):
        self.window_manager = window_manager
        self.screen = screen  # the X server's one screen, width x height in pixels
        self.accessibility = accessibility
        self.notifications = notifications
        self.root = None
        self.display = None
        self.wayland = None  # the compositor's socket, where a desktop has one
        self.x_server = None
        self.session_bus = None
        self.system_bus = None
        self.logind_log = None
        self._peers = []

    def __enter__(self):
        try:
            start_retrying_once(self.start, self.stop)
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *_):
        self.stop()

    def start(self):
        self.root = tempfile.mkdtemp(prefix="halvora-desktop-")
        for name in ("home", "runtime", "settings"):
            os.mkdir(os.path.join(self.root, name), 0o700)
        self.display = self._start_x_server()
        if self.window_manager:
            self._start_window_manager()
        self.session_bus = self._start_bus("session")
        self.system_bus = self._start_bus("system")
        self._start_logind()
        if self.accessibility:
            self.start_accessibility()
        if self.notifications:
            self.start_notifications()

    def stop(self):
        for process in reversed(self._peers):
            stop_process(process)
            if process.stdout:
                process.stdout.close()
        self._peers.clear()
        self.display = self.x_server = self.session_bus = self.system_bus = None
        if self.root:
            shutil.rmtree(self.root, ignore_errors=True)
            self.root = None

    def path(self, name):
        return os.path.join(self.root, name)

    def environment(self, **extra):
        """A fresh environment, not the caller's: only what points into this desktop."""
        environment = {
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "HOME": self.path("home"),
            "XDG_RUNTIME_DIR": self.path("runtime"),
            "LANG": "C.UTF-8",
            # the program under test keeps its settings file here, never in the machine's own
            # settings directory
            "HALVORA_SETTINGS_DIR": self.path("settings"),
        }
        if self.display:
            environment["DISPLAY"] = self.display
        if self.wayland:
            environment["WAYLAND_DISPLAY"] = self.wayland
        if self.session_bus:
            environment["DBUS_SESSION_BUS_ADDRESS"] = self.session_bus
        if self.system_bus:
            environment["DBUS_SYSTEM_BUS_ADDRESS"] = self.system_bus
        environment.update(extra)
        return environment

    def settings_directory(self):
        """A new, empty directory for a program's settings file."""
        return tempfile.mkdtemp(prefix="settings-", dir=self.root)

    def run(self, *command, timeout=20):
        """Runs an X or D-Bus client inside the desktop and returns its standard output."""
        return subprocess.run(command, env=self.environment(), check=True, capture_output=True,
                              text=True, timeout=timeout).stdout

    def spawn(self, command, environment=None, **kwargs):
        """Starts a peer inside the desktop, in its environment unless given one; it is ended with
        the desktop."""
        process = subprocess.Popen(command, env=environment or self.environment(),
                                   stdin=subprocess.DEVNULL, preexec_fn=end_with_parent, **kwargs)
        self._peers.append(process)
        return process

    def _start_x_server(self):
        reader, writer = os.pipe()
        try:
            # Without -noreset the server resets when its last client leaves, and drops the
            # connections that arrive meanwhile: the window manager's, when a probe for it came
            # and went first.
            self.x_server = self.spawn(["Xvfb", "-displayfd", str(writer), "-noreset", "-screen",
                                        "0", self.screen + "x24", "-nolisten", "tcp"],
                                       pass_fds=(writer,), stderr=subprocess.DEVNULL)
            os.close(writer)
            writer = None
            with os.fdopen(reader) as pipe:
                reader = None
                number = pipe.readline().strip()
        finally:
            for fd in (reader, writer):
                if fd is not None:
                    os.close(fd)
        if not number.isdigit():
            raise DidNotStart("Xvfb did not report a display number")
        return ":" + number

    def _start_window_manager(self):
        log_path = self.path("openbox.log")
        # openbox writes its messages to standard output
        with open(log_path, "w") as log:
            openbox = self.spawn(["openbox", "--config-file", os.path.join(HERE, "openbox-rc.xml")],
                                 stdout=log, stderr=subprocess.STDOUT)
        # one that has ended will not come up: no need to wait out the deadline for it
        try:
            wait_for(lambda: openbox.poll() is not None or self._has_window_manager(), 20,
                     "a window manager to manage the screen")
        except TimeoutError:
            pass
        status = openbox.poll()
        if status is None and self._has_window_manager():
            return
        # say why: a window manager that ended, or one still starting on a busy machine
        state = "still runs" if status is None else f"ended with status {status}"
        with open(log_path, encoding="utf-8", errors="replace") as log:
            said = log.read().strip() or "nothing"
        raise DidNotStart(f"no window manager managed the screen: openbox {state} and said: {said}")

    def wait_for_window_manager(self, timeout=20):
        wait_for(self._has_window_manager, timeout, "a window manager to manage the screen")

    def _has_window_manager(self):
        return "window id" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK")

    def client_windows(self):
        """The windows the window manager manages, as (window id, pid of the program, class)."""
        def xprop(*arguments):
            # a window that goes away meanwhile, or a window manager that has ended, lists nothing
            return subprocess.run(["xprop", *arguments], env=self.environment(),
                                  capture_output=True, text=True).stdout

        listed = xprop("-root", "_NET_CLIENT_LIST")
        windows = re.findall(r"0x[0-9a-f]+", listed.split("#", 1)[1]) if "#" in listed else []
        owners = []
        for window in windows:
            found = re.search(r"= (\d+)", xprop("-id", window, "_NET_WM_PID"))
            kind = re.search(r"= (.*)", xprop("-id", window, "WM_CLASS"))
            owners.append((window, int(found[1]) if found else None, kind[1] if kind else ""))
        return owners

    def _start_bus(self, role):
        config = os.path.join(HERE, "..", "support", "private-bus.conf")
        process = self.spawn(["dbus-daemon", "--config-file=" + config,
                               "--nofork", "--print-address=1",
                               "--address=unix:path=" + self.path(role + "-bus")],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        address = process.stdout.readline().strip()
        if not address:
            raise DidNotStart(f"the private {role} bus did not report its address")
        return address

    def _start_logind(self):
        self.logind_log = self.path("logind.log")
        self.spawn([SYSTEM_PYTHON, "-m", "dbusmock", "--system", "--template", "logind",
                     "-l", self.logind_log], stdout=subprocess.DEVNULL)
        bus = self.system_bus_connection()
        wait_for(lambda: bus.name_has_owner(LOGIND), 20, "the mocked logind on the system bus")

    def start_accessibility(self):
        """Starts the accessibility bus for the session bus, so that a program started with
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 can be read over AT-SPI (accessible.py)."""
        self.spawn(["/usr/libexec/at-spi-bus-launcher"], stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL)
        bus = dbus.bus.BusConnection(self.session_bus)
        wait_for(lambda: bus.name_has_owner("org.a11y.Bus"), 20, "the accessibility bus")

    def start_notifications(self):
        """A notification server on the session bus that offers actions, as a desktop's does."""
        self.spawn([SYSTEM_PYTHON, "-m", "dbusmock", "--template", "notification_daemon",
                     "-p", '{"capabilities": "body actions"}'], stdout=subprocess.DEVNULL)
        bus = dbus.bus.BusConnection(self.session_bus)
        wait_for(lambda: bus.name_has_owner(NOTIFICATIONS), 20, "the notification server")

    def notifications_mock(self):
        bus = dbus.bus.BusConnection(self.session_bus)
        return dbus.Interface(bus.get_object(NOTIFICATIONS, NOTIFICATIONS_PATH), MOCK_INTERFACE)

    def notification_calls(self):
        """The server's calls so far, e.g. ("Notify", [app, id, icon, summary, body, actions,
        hints, timeout]) or ("CloseNotification", [id])."""
        return [(str(method), list(arguments))
                for _, method, arguments in self.notifications_mock().GetCalls()
                if method in ("Notify", "CloseNotification")]

    def invoke_notification_action(self, notification_id, key):
        self.notifications_mock().EmitSignal(NOTIFICATIONS, "ActionInvoked", "us",
                                             [dbus.UInt32(notification_id), key])

    def inhibitors(self):
        """The locks that the mocked logind holds: (what, who, why, mode) each."""
        manager = dbus.Interface(self.system_bus_connection().get_object(LOGIND, LOGIND_PATH),
                                 LOGIND_MANAGER)
        return [tuple(str(field) for field in lock[:4]) for lock in manager.ListInhibitors()]

    def announce_sleep(self, start):
        """logind's PrepareForSleep: true before the machine sleeps, false after it woke."""
        self.logind_mock().EmitSignal(LOGIND_MANAGER, "PrepareForSleep", "b",
                                      [dbus.Boolean(start)])

    def system_bus_connection(self):
        return dbus.bus.BusConnection(self.system_bus)

    def logind_mock(self):
        """The mock's own control interface (AddMethod, GetCalls, ClearCalls)."""
        return dbus.Interface(self.system_bus_connection().get_object(LOGIND, LOGIND_PATH),
                              MOCK_INTERFACE)

    def power_requests(self):
        """The manager's session-ending calls that the mock has logged, e.g. "PowerOff False"."""
        with open(self.logind_log, encoding="utf-8") as log:
            return [line.split(" ", 1)[1].strip() for line in log
                    if re.match(r"\S+ (PowerOff|Reboot|TerminateSession|Terminate)\b", line)]

    def screenshot(self, file_name):
        self.run("import", "-window", "root", file_name)

    def set_resources(self, resources):
        """Replaces the X resources that programs started from now on read, as a desktop's
        settings do: {"Xft.dpi": "120"} sets the screen's resolution for them."""
        path = self.path("resources")
        with open(path, "w", encoding="utf-8") as text:
            text.write("".join(f"{name}: {value}\n" for name, value in resources.items()))
        self.run("xrdb", "-nocpp", "-load", path)


class Window:
    """A top-level window of a program in the desktop, driven as a user would."""

    def __init__(self, desktop, window_id):
        self.desktop = desktop
        self.id = window_id

    def geometry(self):
        """The client area's size in pixels: (width, height)."""
        info = self.desktop.run("xwininfo", "-id", self.id)
        return (int(re.search(r"Width: (\d+)", info)[1]),
                int(re.search(r"Height: (\d+)", info)[1]))

    def client_area(self):
        """The window's own area, in screen coordinates: (x, y, width, height)."""
        info = self.desktop.run("xwininfo", "-id", self.id)
        number = lambda label: int(re.search(label + r":\s+(-?\d+)", info)[1])
        return (number("Absolute upper-left X"), number("Absolute upper-left Y"),
                number("Width"), number("Height"))

    def frame(self):
        """The window manager's frame around the window, in screen coordinates:
        (x, y, width, height)."""
        x, y, width, height = self.client_area()
        extents = self.desktop.run("xprop", "-id", self.id, "_NET_FRAME_EXTENTS")
        found = re.search(r"= (-?\d+), (-?\d+), (-?\d+), (-?\d+)", extents)
        left, right, top, bottom = (int(found[n]) for n in range(1, 5)) if found else (0,) * 4
        return (x - left, y - top, width + left + right, height + top + bottom)

    def states(self):
        """The window's _NET_WM_STATE atoms, e.g. "_NET_WM_STATE_HIDDEN"."""
        return re.findall(r"_NET_WM_STATE_\w+",
                          self.desktop.run("xprop", "-id", self.id, "_NET_WM_STATE"))

    def title(self):
        return self.desktop.run("xdotool", "getwindowname", self.id).rstrip("\n")

    def resize(self, width, height):
        self.desktop.run("xdotool", "windowsize", self.id, str(width), str(height))

    def click(self, x, y, count=1):
        self.desktop.run("xdotool", "mousemove", "--window", self.id, str(x), str(y), "click",
                         "--repeat", str(count), "1")

    def focus(self):
        self.desktop.run("xdotool", "windowactivate", "--sync", self.id)

    def keys(self, *keys):
        self.desktop.run("xdotool", "key", "--clearmodifiers", *keys)

    def type(self, text):
        self.desktop.run("xdotool", "type", "--delay", "20", text)


class Program:
    """The program under test, started in the desktop with its standard error kept in a file. Its
    settings file lives in `settings`, a directory of its own unless given. With `user`, a user
    and group id, it runs as that user instead of the caller, which must then be root. A
    `launcher`, such as setpriv with its options, starts it by exec, so that the process is the
    program's."""

    def __init__(self, desktop, executable, settings=None, arguments=(), user=None, launcher=(),
                 **environment):
        self.desktop = desktop
        self.settings = settings or desktop.settings_directory()
        self.stderr_path = desktop.path("program-%d.stderr" % time.monotonic_ns())
        environment["HALVORA_SETTINGS_DIR"] = self.settings
        command = [*launcher, executable, *arguments]
        if user is not None:
            command = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups",
                       "--", *command]
        with open(self.stderr_path, "wb") as stderr:
            self.process = subprocess.Popen(command,
                                            env=desktop.environment(**environment),
                                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                            stderr=stderr, preexec_fn=end_with_parent)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        stop_process(self.process)

    @property
    def pid(self):
        return self.process.pid

    def main_window(self, title="Halvora", timeout=20, visible=True):
        """Waits until the program's window with this title is mapped, or only exists when not
        `visible`."""

        def search():
            found = subprocess.run(self._search(title, visible), env=self.desktop.environment(),
                                   capture_output=True, text=True)
            if self.process.poll() is not None:
                raise RuntimeError("the program ended before its window mapped:\n" + self.stderr())
            return found.stdout.split()

        return Window(self.desktop, wait_for(search, timeout, f"the window {title!r} to map")[0])

    def windows(self, title):
        """The program's mapped windows with this title, as they are now."""
        found = subprocess.run(self._search(title, visible=True), env=self.desktop.environment(),
                               capture_output=True, text=True)
        return [Window(self.desktop, window_id) for window_id in found.stdout.split()]

    def _search(self, title, visible):
        """xdotool's search for the program's windows with this title. Without --all it matches
        a window that meets any one condition: any window of the program (its item in a panel's
        tray, say) or another program's window of this title."""
        return (["xdotool", "search", "--all"] + (["--onlyvisible"] if visible else []) +
                ["--pid", str(self.pid), "--name", "^%s$" % re.escape(title)])

    def send_signal(self, number):
        self.process.send_signal(number)

    def wait(self, timeout=20):
        return self.process.wait(timeout)

    def stderr(self):
        with open(self.stderr_path, encoding="utf-8", errors="replace") as text:
            return text.read()
