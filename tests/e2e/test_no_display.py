# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The real program started where it can open no display: one line that says which display and
why, and exit status 1, with nothing written, whether the display is an X server's or a Wayland
compositor's, or the platform that QT_QPA_PLATFORM names cannot start at all. A Wayland display
that has gone, where an X display works, leaves the program to run on X."""

import os
import signal
import socket
import subprocess
import tempfile
import unittest

from desktop import PrivateDesktop, Program

PROGRAM = os.environ["HALVORA_PROGRAM"]


def display_without_a_server():
    """A display name under which no X server listens, neither on a socket file nor on an
    abstract one."""
    with open("/proc/net/unix", encoding="utf-8") as sockets:
        bound = sockets.read()
    for number in range(99, 1000):
        socket = f"/tmp/.X11-unix/X{number}"
        if not os.path.exists(socket) and socket not in bound:
            return f":{number}"
    raise RuntimeError("every display number has a server")


def bind_and_leave(path):
    """A socket file where nobody listens any more, as a compositor that crashed leaves it."""
    listener = socket.socket(socket.AF_UNIX)
    listener.bind(path)
    listener.close()


class NoDisplayTest(unittest.TestCase):
    def run_program(self, prepare=None, **display):
        with tempfile.TemporaryDirectory(prefix="halvora-no-display-") as root:
            runtime = os.path.join(root, "runtime")
            settings = os.path.join(root, "settings")
            os.mkdir(runtime, 0o700)
            os.mkdir(settings)
            if prepare:
                prepare(runtime)
            environment = {"PATH": "/usr/bin:/bin", "HOME": root, "XDG_RUNTIME_DIR": runtime,
                           "LANG": "C.UTF-8", "HALVORA_SETTINGS_DIR": settings, **display}
            result = subprocess.run([PROGRAM], env=environment, stdin=subprocess.DEVNULL,
                                    capture_output=True, text=True, timeout=20)
            self.assertEqual(os.listdir(settings), [], "nothing written")
        return result

    def test_without_a_display_variable(self):
        result = self.run_program()
        self.assertEqual(result.stderr, "halvora: cannot open a display: DISPLAY is not set\n")
        self.assertEqual(result.returncode, 1)

    def test_with_a_display_where_no_x_server_runs(self):
        display = display_without_a_server()
        result = self.run_program(DISPLAY=display)
        self.assertEqual(result.stderr, f'halvora: cannot open the display "{display}": '
                                        'no X server is running there\n')
        self.assertEqual(result.returncode, 1)


# A Wayland display or a platform that cannot start, with no X display to fall back on, and the
# one line the program answers it with.
NO_COMPOSITOR = 'cannot open the Wayland display "wayland-gone": no compositor is running there'
NO_X = "cannot open a display: DISPLAY is not set"
CANNOT_START = {
    "a_wayland_socket_that_is_not_there": (
        None, {"WAYLAND_DISPLAY": "wayland-gone"}, f"{NO_COMPOSITOR}; {NO_X}"),
    "a_wayland_socket_where_nobody_listens": (
        lambda runtime: bind_and_leave(os.path.join(runtime, "wayland-gone")),
        {"WAYLAND_DISPLAY": "wayland-gone"}, f"{NO_COMPOSITOR}; {NO_X}"),
    "the_wayland_platform_asked_for_without_a_compositor": (
        None, {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": "wayland-gone"}, NO_COMPOSITOR),
    "wayland_then_x_asked_for_with_neither": (
        None, {"QT_QPA_PLATFORM": "wayland;xcb", "WAYLAND_DISPLAY": "wayland-gone"},
        f"{NO_COMPOSITOR}; {NO_X}"),
    # what the environment names is quoted on one line
    "a_wayland_display_name_with_a_line_break": (
        None, {"WAYLAND_DISPLAY": "wayland\ngone"},
        'cannot open the Wayland display "wayland\\ngone": no compositor is running there; '
        f"{NO_X}"),
    "a_platform_qt_does_not_have": (
        None, {"QT_QPA_PLATFORM": "nosuchplatform"},
        'cannot open a display: the platform "nosuchplatform" (QT_QPA_PLATFORM) cannot start'),
    "x_then_a_platform_qt_does_not_have": (
        None, {"QT_QPA_PLATFORM": "xcb;nosuchplatform"},
        f'{NO_X}; cannot open a display: the platform "nosuchplatform" (QT_QPA_PLATFORM) '
        'cannot start'),
    # a platform that starts, but with no screen to show a window on
    "a_frame_buffer_that_is_not_there": (
        None, {"QT_QPA_PLATFORM": "linuxfb:fb=/nonexistent/fb0"},
        'cannot open a display: the platform "linuxfb:fb=/nonexistent/fb0" (QT_QPA_PLATFORM) '
        'has no screen'),
}


def cannot_start_test(prepare, display, line):
    def test(self):
        result = self.run_program(prepare, **display)
        self.assertEqual((result.returncode, result.stderr), (1, f"halvora: {line}\n"))

    return test


for name, case in CANNOT_START.items():
    setattr(NoDisplayTest, f"test_{name}_is_one_line_and_exit_status_1", cannot_start_test(*case))


class OffscreenPlatformTest(unittest.TestCase):
    """Qt's offscreen platform, asked for where no display runs: a window manager is not there
    to be asked about the window's frame, and the window still shows and closes as anywhere."""

    def test_runs_and_keeps_its_settings_at_the_end(self):
        with tempfile.TemporaryDirectory(prefix="halvora-offscreen-") as root:
            settings = os.path.join(root, "settings")
            os.mkdir(settings)
            environment = {"PATH": "/usr/bin:/bin", "HOME": root, "XDG_RUNTIME_DIR": root,
                           "LANG": "C.UTF-8", "HALVORA_SETTINGS_DIR": settings,
                           "QT_QPA_PLATFORM": "offscreen"}
            with subprocess.Popen([PROGRAM], env=environment, stdin=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, text=True) as program:
                # The window is shown within the first second; a program that fails at it has
                # ended by then.
                with self.assertRaises(subprocess.TimeoutExpired, msg="ended on its own"):
                    program.wait(1)
                program.send_signal(signal.SIGTERM)
                self.assertEqual(program.wait(20), 0, program.stderr.read())
            self.assertEqual(os.listdir(settings), ["Halvora"])


class GoneCompositorTest(unittest.TestCase):
    """A Wayland display left behind in the environment of an X session."""

    def test_runs_on_the_x_display_and_says_nothing(self):
        for platform in ({}, {"QT_QPA_PLATFORM": "wayland;xcb"}):
            with self.subTest(**platform), PrivateDesktop(window_manager=False) as desktop, \
                    Program(desktop, PROGRAM, WAYLAND_DISPLAY="wayland-gone", **platform) as program:
                program.main_window()
                program.send_signal(signal.SIGTERM)
                self.assertEqual(program.wait(20), 0, program.stderr())
                self.assertEqual(program.stderr(), "")

if __name__ == "__main__":
    unittest.main(verbosity=2)
