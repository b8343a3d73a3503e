# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""A power request that does not go through, in the real program: the countdown of a first run
(00:00:02) ends in one request, which logind or the session manager refuses, which no peer answers,
or which finds no system bus. The machine is not going down, so the error box names the action and
the peer's reason, the clock runs again, and Start starts the next countdown and its one request.
A session manager whose name has no owner is no session manager: logind takes the request, and no
box shows. Message boxes and labels are read over AT-SPI, as an assistive tool reads them."""

import subprocess
import sys
import time
import unittest

import dbus

import halvora_window as ui
from desktop import SYSTEM_PYTHON, Program, end_with_parent, read_accessible, stop_process, wait_for
from desktop_test_case import PROGRAM, DesktopTestCase
from program_buses import wait_until_settled

LOGIND_MANAGER = "org.freedesktop.login1.Manager"
XFCE = ("org.xfce.SessionManager", "/org/xfce/SessionManager", "org.xfce.Session.Manager")
NO_BUS = "unix:path=/nonexistent/halvora-no-system-bus"
# How long the program waits for an answer here, in place of D-Bus's own 25 s, which
# PowerActionsTest's SlowAnswers cover with a time of their own
ANSWER_TIMEOUT_MS = 300


def raising(name, message):
    """Python for a mocked method that answers with this D-Bus error."""
    return f"raise dbus.exceptions.DBusException({message!r}, name={name!r})"


class SessionManagerMock:
    """A mocked xfce4-session on the desktop's session bus, which logs each call to a file."""

    def __init__(self, desktop, code):
        self.log = desktop.path("xfce-%d.log" % time.monotonic_ns())
        self.process = subprocess.Popen(
            [SYSTEM_PYTHON, "-m", "dbusmock", "-l", self.log, *XFCE],
            env=desktop.environment(), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            preexec_fn=end_with_parent)
        bus = dbus.bus.BusConnection(desktop.session_bus)
        wait_for(lambda: bus.name_has_owner(XFCE[0]), 20, "the mocked xfce4-session")
        self.mock = dbus.Interface(bus.get_object(XFCE[0], XFCE[1]), "org.freedesktop.DBus.Mock")
        self.mock.AddMethod(XFCE[2], "Shutdown", "b", "", code)

    def requests(self):
        """The calls logged so far: the mock answers a call of its own after it logged those that
        reached it before."""
        self.mock.GetCalls()
        with open(self.log, encoding="utf-8") as log:
            return [line.split(" ", 1)[1].strip() for line in log
                    if " Shutdown " in line and " raised: " not in line]

    def stop(self):
        stop_process(self.process)


class PowerRequestTest(DesktopTestCase):
    desktop_options = {"accessibility": True}

    def setUp(self):
        self.earlier = len(self.all_logind_requests())

    def accessible(self, *arguments):
        """The lines accessible.py prints, or None while the program is not yet readable."""
        text = read_accessible(self.desktop, *arguments)
        return text.splitlines() if text is not None else None

    def all_logind_requests(self):
        """The session-ending calls logind was asked; a refusal the mock raised is not a call of
        its own."""
        return [call for call in self.desktop.power_requests() if " raised: " not in call]

    def logind_requests(self):
        """Those since this test began."""
        return self.all_logind_requests()[self.earlier:]

    def answer_at_logind(self, code):
        self.desktop.logind_mock().AddMethod(LOGIND_MANAGER, "PowerOff", "b", "", code)

    def start_program(self, **environment):
        program = self.enterContext(Program(self.desktop, PROGRAM,
                                            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **environment))
        window = program.main_window()
        wait_for(lambda: self.accessible("labels", "Current Time"), 20,
                 "the window to be readable")
        return program, window

    def clock(self):
        return self.accessible("labels", "Current Time")

    def start_and_wait_for_the_box(self, window, timeout=15):
        ui.press(window, "ButtonStart", self.text_height)
        return wait_for(lambda: self.accessible("alerts"), timeout, "the error box")

    def close_the_box(self, program, window):
        """Return in the box once it has the focus: a key pressed while the box is readable but
        not yet focused reaches the main window instead."""
        box = wait_for(lambda: [box for box in program.windows("Halvora") if box.id != window.id],
                       10, "the error box to map")[0]
        box.focus()
        box.keys("Return")
        wait_for(lambda: self.accessible("alerts") == [], 10, "the error box to close")

    def assert_the_clock_runs(self):
        shown = self.clock()
        wait_for(lambda: self.clock() != shown, 5, "the clock to move on from %s" % shown)

    def settle(self, program, on_system_bus=True):
        """Returns once the program has handled what reached it so far, a box it raised for it is
        up, and logind has logged what the program asked it: the program raises a box from what
        it handles, and the mock answers a call after logging those that reached it before."""
        for _ in range(2):
            wait_until_settled(self.desktop, program, on_system_bus)
        self.desktop.logind_mock().GetCalls()

    def refuse_at_logind(self, code):
        self.answer_at_logind(code)
        self.addCleanup(self.answer_at_logind, "")

    def check_refusal(self, expected_box, requests, per_start=1, **environment):
        """Start: its request, the box with its reason, the clock running; after the box, Start
        again: the next request and the box again."""
        on_system_bus = environment.get("DBUS_SYSTEM_BUS_ADDRESS") != NO_BUS
        program, window = self.start_program(**environment)
        self.assertEqual(self.start_and_wait_for_the_box(window), [f"Halvora: {expected_box}"])
        # The clock moves on only with a tick after the refusal; a countdown still running would
        # ask again on that tick.
        self.assert_the_clock_runs()
        self.settle(program, on_system_bus)
        self.assertEqual(requests(), per_start)
        self.close_the_box(program, window)
        self.assertEqual(window.title(), "PowerOff", "the expired window keeps its caption")

        self.assertEqual(self.start_and_wait_for_the_box(window), [f"Halvora: {expected_box}"])
        self.close_the_box(program, window)
        self.settle(program, on_system_bus)
        self.assertEqual(requests(), 2 * per_start, "one request for each Start")
        self.assertIsNone(program.process.poll())


# Each class runs in a desktop of its own (tests/e2e/CMakeLists.txt), side by side.
class LogindRefusalTest(PowerRequestTest):
    # logind's other refusals (polkit's denial, a password it would ask for) differ only in the
    # message, which PowerActionsTest's Refusals carry through unchanged
    def test_logind_obeys_a_block_lock_and_names_its_holder(self):
        self.refuse_at_logind(raising(
            "org.freedesktop.login1.BlockedByInhibitorLock",
            'Operation inhibited by "backup" (PID 4242 "restic", user root), reason is '
            '"Nightly backup".'))
        self.check_refusal(
            'PowerOff was refused by systemd-logind: Operation inhibited by "backup" '
            '(PID 4242 "restic", user root), reason is "Nightly backup".',
            lambda: len(self.logind_requests()))


class SessionManagerRefusalTest(PowerRequestTest):
    def test_the_session_manager_refuses_and_logind_is_never_asked(self):
        manager = SessionManagerMock(self.desktop, raising(
            "org.xfce.SessionManager.Error.Failed",
            "Session manager must be in idle state when requesting a shutdown"))
        self.addCleanup(manager.stop)
        self.check_refusal(
            "PowerOff was refused by the session manager: "
            "Session manager must be in idle state when requesting a shutdown.",
            lambda: len(manager.requests()))
        self.assertEqual(manager.requests(), ["Shutdown True"] * 2)
        self.assertEqual(self.logind_requests(), [])


class NoSystemBusTest(PowerRequestTest):
    def test_there_is_no_system_bus(self):
        self.check_refusal("PowerOff could not be requested: there is no system bus.",
                           lambda: len(self.logind_requests()), per_start=0,
                           DBUS_SYSTEM_BUS_ADDRESS=NO_BUS)


class UnownedSessionManagerTest(PowerRequestTest):
    def test_a_session_manager_whose_name_has_no_owner_leaves_the_request_to_logind(self):
        manager = SessionManagerMock(self.desktop, raising(
            "org.freedesktop.DBus.Error.ServiceUnknown",
            "The name org.xfce.SessionManager was not provided by any .service files"))
        self.addCleanup(manager.stop)
        program, window = self.start_program()
        ui.press(window, "ButtonStart", self.text_height)
        wait_for(self.logind_requests, 15, "the request to logind")
        self.settle(program)
        self.assertEqual(self.logind_requests(), ["PowerOff False"])
        self.assertEqual(manager.requests(), ["Shutdown True"])
        self.assertEqual(self.accessible("alerts"), [], "no box")
        self.assertEqual(window.title(), "PowerOff")
        self.assertNotIn("halvora:", program.stderr())


class NoAnswerTest(PowerRequestTest):
    """logind takes the request and never answers: once the answer time is up the box says so."""

    def test_logind_does_not_answer(self):
        self.answer_at_logind("time.sleep(3600)")
        program, window = self.start_program(HALVORA_ANSWER_TIMEOUT_MS=str(ANSWER_TIMEOUT_MS))
        started = time.monotonic()
        self.assertEqual(self.start_and_wait_for_the_box(window),
                         ["Halvora: PowerOff got no answer from systemd-logind within 0.3 s."])
        waited = time.monotonic() - started
        print(f"the box after {waited:.1f} s", file=sys.stderr)
        # the request goes out on the countdown's one tick, a second after Start (a coarse timer's
        # second, which may come a few hundredths early)
        self.assertGreater(waited, 0.9 + ANSWER_TIMEOUT_MS / 1000,
                           "the box came before the answer time")
        self.assert_the_clock_runs()
        self.assertEqual(self.logind_requests(), ["PowerOff False"])
        self.close_the_box(program, window)
        self.assertIsNone(program.process.poll())


if __name__ == "__main__":
    unittest.main(verbosity=2)
