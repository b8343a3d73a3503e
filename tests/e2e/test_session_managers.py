# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The real session managers end the session that the program's power action asks them to end, as
a user of each desktop has it: the program, registered with the session manager as the desktop's
programs are, counts down 00:00:02 from Start; then the session manager's own request to logind
(PowerOff and ReBoot, asked with interactive=true: the program's own fallback asks with false) or
the end of the session (LogOff) comes within 3 s of Start, no dialog opens, and the program ends
with status 0 and its settings saved. Where the program's request to the session manager is a
message without reply (lxqt-session's log-off), the program's part ends with that message: the
bus's monitor times it against the 3 s, and the session manager's own end after it has a bound of
its own. One more row, where the session manager asks the program to save: with a settings
directory the program may not write, the failure reaches standard error as one line instead of a
box that nobody could answer, and the session ends as fast. The program asks
mate-session never to start it again in a later session, which would hand it the session
manager's arguments; and when the session manager goes away, the program ends its own way.

xfce4-session and mate-session end their registered programs themselves: they ask the program to
save, and then tell it to die. lxqt-session ends only the programs it started itself, with
SIGTERM, and has no session protocol: there the test sends the program that SIGTERM itself once
the session has ended, and checks that the program ends with status 0 within a second, its
settings saved.

Usage: test_session_managers.py SESSION-MANAGER (xfce4-session, mate-session or lxqt-session)."""

import concurrent.futures
import os
import re
import signal
import subprocess
import sys
import threading
import time
import traceback
import unittest

import halvora_window as ui
from desktop import Program, end_with_parent, stop_process, wait_for
from desktop_test_case import PROGRAM, helper
from session_managers import SESSION_MANAGERS, SessionDesktop

ACTIONS = ("PowerOff", "ReBoot", "LogOff")
# the session manager's request to logind for each action; the log-off asks logind nothing
LOGIND_REQUEST = {"PowerOff": "PowerOff True", "ReBoot": "Reboot True", "LogOff": None}
WITHIN_SECONDS = 3
# lxqt-session ends 0.02-0.09 s after the log-off request. On a loaded machine (8 busy loops on
# 15 cores) 8 of 120 ends came 1.03-1.09 s after it, with the request on time as always: traced,
# its log-off waits for its thread that reaps orphaned children, which, woken by the log-off,
# now and then reaps nothing and sleeps one more second before it sees that it is to stop. That
# second of its own and a loaded machine's delays stay within 2 s.
SESSION_ENDS_AFTER_REQUEST_WITHIN_SECONDS = 2
SIGTERM_ENDS_WITHIN_SECONDS = 1
# Root is not bound by file permissions: without the capabilities that overrule them it is.
BOUND_BY_PERMISSIONS = ("setpriv", "--bounding-set=-dac_override,-dac_read_search",
                        "--inh-caps=-dac_override,-dac_read_search")
FAILURE_LINE = "Halvora: Unable to write to Halvora."


def read_settings(directory):
    with open(os.path.join(directory, "Halvora"), encoding="utf-8") as text:
        return dict(line.split("=", 1) for line in text.read().splitlines() if "=" in line)


class Row:
    """What one row of the table saw."""

    def __init__(self, action, writable):
        self.action = action
        self.writable = writable
        self.session_end = None  # what ended the session, and when after Start
        self.delay = None
        self.request = None  # the program's request, sent without reply, seconds after Start
        self.program_end = None  # seconds after Start
        self.status = None
        self.foreign_windows = set()
        self.settings = {}
        self.stderr = ""
        self.log = ""
        self.error = None  # what stopped the row, so that the other rows still report


def session_end(desktop, session, action):
    """What ended the session, with the wall-clock moment, or None while it goes on."""
    request = LOGIND_REQUEST[action]
    if request:
        with open(desktop.logind_log, encoding="utf-8") as log:
            logged = [line for line in log if line.split(" ", 1)[1].strip() == request]
        if logged:
            return "logind " + request, float(logged[0].split()[0])
        return None
    if session.has_ended():
        return session.manager.name + " ended", time.time()
    return None


class RequestWatch:
    """The wall-clock moment of the first method call `member` of `interface` on the desktop's
    session bus, as the bus's monitor received it. Made once the monitor watches."""

    def __init__(self, desktop, interface, member):
        self.moment = None
        self._watching = threading.Event()
        self._monitor = subprocess.Popen(
            ["dbus-monitor", "--address", desktop.session_bus,
             f"type='method_call',interface='{interface}',member='{member}'"],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            text=True, preexec_fn=end_with_parent)
        self._member = f"interface={interface}; member={member}"
        self._reader = threading.Thread(target=self._follow)
        self._reader.start()
        wait_for(self._watching.is_set, 10, "the bus's monitor to watch")

    def _follow(self):
        for line in self._monitor.stdout:
            # the bus takes the monitor's own name when it starts to monitor
            if "member=NameLost" in line:
                self._watching.set()
            elif self.moment is None and self._member in line:
                self.moment = float(re.search(r"time=([\d.]+)", line)[1])

    def stop(self):
        stop_process(self._monitor)
        self._reader.join()
        self._monitor.stdout.close()
        return self.moment


def restart_hints(log, program):
    """The restart styles that mate-session's log says the program asked for (3: never)."""
    hints = []
    client = None
    for line in log.splitlines():
        if "Set properties from client" in line:
            client = line
        elif "RestartStyleHint =" in line and client and program in client:
            hints.append(int(line.rsplit("=", 1)[1]))
    return hints


class NewWindows:
    """The windows that the window manager manages from now on, each as (window id, pid of the
    program, class) when first listed: one xprop follows the list as it changes, instead of one
    every poll and two for each window in it."""

    def __init__(self, desktop):
        self._desktop = desktop
        self._found = {}
        self._spy = subprocess.Popen(["xprop", "-spy", "-root", "_NET_CLIENT_LIST"],
                                     env=desktop.environment(), stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                     preexec_fn=end_with_parent)
        self._reader = threading.Thread(target=self._follow)
        self._reader.start()

    def _follow(self):
        for line in self._spy.stdout:
            for window in re.findall(r"0x[0-9a-f]+", line.partition("#")[2]):
                if window not in self._found:
                    self._found[window] = self._owner(window)

    def _owner(self, window):
        # a window that has gone meanwhile has no pid and no class
        said = subprocess.run(["xprop", "-id", window, "_NET_WM_PID", "WM_CLASS"],
                              env=self._desktop.environment(), capture_output=True,
                              text=True).stdout
        pid = re.search(r"_NET_WM_PID\(CARDINAL\) = (\d+)", said)
        kind = re.search(r"WM_CLASS\(STRING\) = (.*)", said)
        return int(pid[1]) if pid else None, kind[1] if kind else ""

    def stop(self):
        """Every window listed until now that had not gone when it was asked."""
        stop_process(self._spy)
        self._reader.join()
        self._spy.stdout.close()
        return {(window, pid, kind) for window, (pid, kind) in self._found.items() if pid or kind}


def run_countdown(desktop, row, all_ready):
    """The row's countdown in its session, once every row is ready, and what followed it."""
    session = desktop.session
    manager = session.manager
    text_height = ui.window_font_text_height(desktop, helper("window-font-height"))
    settings = desktop.settings_directory()
    with open(os.path.join(settings, "Halvora"), "w", encoding="utf-8") as file:
        file.write(f"[TTimerForm]\nRadioGroupAction_ItemIndex={ACTIONS.index(row.action)}\n")
    if not row.writable:
        os.chmod(settings, 0o555)
    with Program(desktop, PROGRAM, settings=settings,
                 launcher=() if row.writable else BOUND_BY_PERMISSIONS,
                 **session.client_environment()) as program:
        window = program.main_window()
        all_ready.wait(60)
        try:
            # A dialog of the session manager, asking the user, would be a window of its own.
            windows = NewWindows(desktop)
            unanswered = manager.unanswered_requests.get(row.action)
            request = RequestWatch(desktop, *unanswered) if unanswered else None
            try:
                ui.press(window, "ButtonStart", text_height)
                started = time.time()
                row.session_end, moment = wait_for(
                    lambda: session_end(desktop, session, row.action), 40,
                    "the end of the session")
            finally:
                if request and request.stop() is not None:
                    row.request = request.moment - started
                row.foreign_windows = {(listed, pid, kind) for listed, pid, kind in windows.stop()
                                       if pid != program.pid}
            row.delay = moment - started
            if not manager.ends_its_clients:
                wait_for(session.has_ended, 10, manager.name + " to end")
                program.send_signal(signal.SIGTERM)
                signalled = time.time()
            row.status = program.wait(40)
            row.program_end = time.time() - (
                started if manager.ends_its_clients else signalled)
        finally:
            row.stderr = program.stderr()
    row.settings = read_settings(settings)


def run_row(manager, action, writable, all_ready):
    """One row in a desktop of its own. The rows start their countdowns together, once every row's
    desktop, session and program are up, so that no row's start-up loads the machine while another
    row is timed."""
    row = Row(action, writable)
    try:
        with SessionDesktop(manager) as desktop:
            try:
                run_countdown(desktop, row, all_ready)
            finally:
                desktop.session.stop()
                row.log = desktop.session.log()
    except Exception:
        all_ready.abort()
        row.error = traceback.format_exc()
    return row


class Departure:
    """What the program did when its session manager went away."""

    def __init__(self):
        self.status = None
        self.ended = None  # seconds after the session manager was killed
        self.settings = {}
        self.stderr = ""
        self.error = None


def run_departure(manager, all_ready):
    """The session manager killed, once every row is ready, under a program registered with it."""
    departure = Departure()
    try:
        with SessionDesktop(manager) as desktop:
            session = desktop.session
            with Program(desktop, PROGRAM, **session.client_environment()) as program:
                try:
                    program.main_window()
                    all_ready.wait(60)
                    session.process.kill()
                    gone = time.monotonic()
                    departure.status = program.wait(20)
                    departure.ended = time.monotonic() - gone
                finally:
                    departure.stderr = program.stderr()
                departure.settings = read_settings(program.settings)
    except Exception:
        all_ready.abort()
        departure.error = traceback.format_exc()
    return departure


class SessionManagerTest(unittest.TestCase):
    """The rows of the table and the session manager's departure each run in a desktop of their
    own, all at once: each waits a second of the program's countdown or of its session's end."""

    manager = None

    @classmethod
    def setUpClass(cls):
        table = [(action, True) for action in ACTIONS]
        if cls.manager.ends_its_clients:
            table.append(("LogOff", False))
        cases = len(table) + (1 if cls.manager.ends_its_clients else 0)
        all_ready = threading.Barrier(cases)
        runs = cls.enterClassContext(concurrent.futures.ThreadPoolExecutor(cases))
        cls.rows = [runs.submit(run_row, cls.manager, *case, all_ready) for case in table]
        if cls.manager.ends_its_clients:
            cls.departure = runs.submit(run_departure, cls.manager, all_ready)

    def test_a_session_manager_that_goes_away_ends_the_program_with_its_settings_saved(self):
        if not self.manager.ends_its_clients:
            self.skipTest(self.manager.name + " has no connection with the program")
        departure = self.departure.result()
        self.assertIsNone(departure.error, departure.stderr)
        self.assertEqual(departure.status, 0, departure.stderr)
        self.assertLess(departure.ended, WITHIN_SECONDS)
        # no close query came: the window's destruction saved
        self.assertEqual(departure.settings.get("Visible"), "1")

    def test_each_action_ends_the_session_on_time_and_the_program_with_it(self):
        results = [row.result() for row in self.rows]
        for row in results:
            ended = f"{row.delay:.2f} s after Start" if row.delay is not None else "not ended"
            if row.request is not None:
                ended += f", {row.delay - row.request:.2f} s after the request"
            program = (f"{row.program_end:.2f} s after "
                       + ("Start" if self.manager.ends_its_clients else "SIGTERM")
                       if row.program_end is not None else "not ended")
            action = row.action + ("" if row.writable else ", unwritable settings")
            print(f"{self.manager.name:14} {action:30} {row.session_end or '':22} {ended:44}"
                  f" program ended {program}", file=sys.stderr)
        for row in results:
            with self.subTest(action=row.action, writable=row.writable):
                context = f"\nprogram's stderr:\n{row.stderr}\n{self.manager.name}'s log:\n" \
                          + row.log[-3000:]
                self.assertIsNone(row.error, context)
                if row.action in self.manager.unanswered_requests:
                    self.assertIsNotNone(row.request, "no request on the bus" + context)
                    self.assertLessEqual(row.request, WITHIN_SECONDS, context)
                    self.assertLessEqual(row.delay - row.request,
                                         SESSION_ENDS_AFTER_REQUEST_WITHIN_SECONDS, context)
                else:
                    self.assertLessEqual(row.delay, WITHIN_SECONDS, context)
                self.assertEqual(row.foreign_windows, set(), "a dialog opened" + context)
                self.assertEqual(row.status, 0, context)
                if self.manager.ends_its_clients:
                    self.assertLessEqual(row.program_end, WITHIN_SECONDS, context)
                else:
                    self.assertLessEqual(row.program_end, SIGTERM_ENDS_WITHIN_SECONDS, context)
                self.assertEqual(row.settings.get("RadioGroupAction_ItemIndex"),
                                 str(ACTIONS.index(row.action)))
                failures = [line for line in row.stderr.splitlines() if "Unable to write" in line]
                if row.writable:
                    self.assertEqual(row.settings.get("FormVersion"), "0", row.settings)
                    # saved at the close query, the session's or the signal's, not only when the
                    # window was destroyed
                    self.assertEqual(row.settings.get("Visible"), "0")
                    self.assertEqual(failures, [])
                else:
                    self.assertNotIn("FormVersion", row.settings, "the file was written")
                    self.assertEqual(failures, [FAILURE_LINE], context)
                if self.manager.name == "mate-session":
                    # A later session does not start the program again, with the session
                    # manager's arguments on its command line.
                    hints = restart_hints(row.log, PROGRAM)
                    self.assertTrue(hints and all(hint == 3 for hint in hints), hints)


if __name__ == "__main__":
    SessionManagerTest.manager = SESSION_MANAGERS[sys.argv.pop(1)]
    unittest.main()
