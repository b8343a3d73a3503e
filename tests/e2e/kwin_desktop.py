# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""A private KDE Plasma compositor: KWin headless (--virtual) with XWayland, with the private buses
and the mocked logind of desktop.py. KWin offers a program its window management and fake input
only when a desktop entry that it finds through XDG_DATA_DIRS asks for them and names the program
by its absolute path in Exec: the desktop's own data directory, which KWin searches first, holds
the entries it is given."""

import os
import shutil
import subprocess

from desktop import DidNotStart, PrivateDesktop, wait_for

KWIN = "/usr/bin/kwin_wayland"
# What KWin runs once it is up: it says XWayland's display and lives as long as KWin does.
SESSION = """#!/bin/sh
echo "$DISPLAY" > {display_file}
exec tail --pid=$PPID -f /dev/null
"""


class KWinDesktop(PrivateDesktop):
    def __init__(self, entries):
        """`entries` maps desktop entry file names to their text."""
        super().__init__()
        self.entries = entries

    def _start_x_server(self):
        applications = self.path("data/applications")
        os.makedirs(applications)
        for name, text in self.entries.items():
            with open(os.path.join(applications, name), "w", encoding="utf-8") as entry:
                entry.write(text)
        # KWin resolves a relative Exec against its working directory: one without the programs.
        # Debian's binary carries a file capability that exec refuses in a sandbox, and a copy has
        # none; KWin's own platform plugin loads only in a binary named kwin_wayland.
        os.mkdir(self.path("kwin"))
        kwin = shutil.copy(KWIN, self.path("kwin/kwin_wayland"))
        display_file = self.path("x11-display")
        session = self.path("kwin/session")
        with open(session, "w", encoding="utf-8") as text:
            text.write(SESSION.format(display_file=display_file))
        os.chmod(session, 0o755)
        environment = {"PATH": "/usr/local/bin:/usr/bin:/bin", "HOME": self.path("home"),
                       "XDG_RUNTIME_DIR": self.path("runtime"),
                       "XDG_DATA_DIRS": self.path("data") + ":/usr/share",
                       "DBUS_SESSION_BUS_ADDRESS": self._start_bus("kwin"),
                       "QT_LOGGING_RULES": "kwin_core.debug=true"}
        self.wayland = "wayland-kwin"
        log_path = self.path("kwin.log")
        with open(log_path, "w") as log:
            process = self.spawn([kwin, "--virtual", "--xwayland", "--socket", self.wayland,
                                  "--width", "1280", "--height", "1024", session], environment,
                                 stdout=log, stderr=subprocess.STDOUT, cwd=self.path("kwin"))

        def started():
            if process.poll() is not None:
                with open(log_path, encoding="utf-8", errors="replace") as log:
                    said = log.read()[-2000:]
                raise DidNotStart(f"KWin ended with status {process.returncode}: {said}")
            if os.path.exists(display_file):
                with open(display_file, encoding="utf-8") as text:
                    return text.read().strip()
            return None

        return wait_for(started, 20, "KWin and its XWayland to start")

    def _start_window_manager(self):
        # KWin manages XWayland's windows too
        self.wait_for_window_manager()

    def authorized(self, program):
        """The interfaces that KWin has granted the program, as its log says."""
        prefix = f'kwin_core: authorized "{program}" '
        with open(self.path("kwin.log"), encoding="utf-8", errors="replace") as log:
            return {line[len(prefix):].strip().strip('"') for line in log
                    if line.startswith(prefix)}
