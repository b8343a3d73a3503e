# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""A private Wayland desktop: a headless sway with XWayland and a keyboard kept on its seat, with
the private buses and the mocked logind of desktop.py. sway refuses to run as root: then it runs in
a user namespace of its own. Its windows float, so that a program's own size stays its own."""

import json
import os
import subprocess

from desktop import PrivateDesktop, wait_for

CONFIG = """output HEADLESS-1 resolution 1280x1024
xwayland enable
for_window [title=".*"] floating enable
exec echo "$DISPLAY" > {display_file}
"""


class SwayDesktop(PrivateDesktop):
    def __init__(self, **options):
        super().__init__(**options)
        self.sway_socket = None

    def _start_x_server(self):
        runtime = self.path("runtime")
        display_file = self.path("x11-display")
        config = self.path("sway.config")
        with open(config, "w", encoding="utf-8") as text:
            text.write(CONFIG.format(display_file=display_file))
        environment = {"PATH": "/usr/local/bin:/usr/bin:/bin", "HOME": self.path("home"),
                       "XDG_RUNTIME_DIR": runtime, "WLR_BACKENDS": "headless",
                       "WLR_RENDERER": "pixman", "WLR_LIBINPUT_NO_DEVICES": "1"}
        command = ["sway", "--config", config]
        if os.getuid() == 0:
            command = ["unshare", "--user", "--map-user=1", "--map-group=1", "--"] + command
        self.spawn(command, environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def started():
            names = os.listdir(runtime)
            sockets = [n for n in names if n.startswith("wayland-") and not n.endswith(".lock")]
            ipc = [n for n in names if n.startswith("sway-ipc.")]
            if sockets and ipc and os.path.exists(display_file):
                with open(display_file, encoding="utf-8") as text:
                    display = text.read().strip()
                return display and (sockets[0], os.path.join(runtime, ipc[0]), display)
            return None

        self.wayland, self.sway_socket, display = wait_for(started, 20, "sway to open its sockets")
        return display

    def _start_window_manager(self):
        # sway manages the windows; the keyboard is what a headless seat lacks
        self.spawn(["wtype", "-s", "3600000"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
        wait_for(lambda: '"keyboard"' in self.swaymsg("-t", "get_inputs"), 20,
                 "the keyboard on the seat")

    def swaymsg(self, *arguments):
        return subprocess.run(["swaymsg", "-r", "-s", self.sway_socket, *arguments],
                              capture_output=True, text=True, timeout=20).stdout

    def windows(self):
        """Every window sway shows: (title, shell, pid, rect) with shell "xdg_shell" or
        "xwayland" and rect (x, y, width, height) of its content."""
        found = []

        def walk(node):
            if node.get("pid"):
                rect = node.get("window_rect", {})
                found.append((node.get("name"), node.get("shell"), node.get("pid"),
                              (rect.get("x"), rect.get("y"), rect.get("width"),
                               rect.get("height"))))
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(json.loads(self.swaymsg("-t", "get_tree")))
        return found

    def window_of(self, pid, timeout=20):
        """Waits until the process shows a window and returns its entry of windows()."""
        return wait_for(lambda: next((w for w in self.windows() if w[2] == pid), None),
                        timeout, f"a window of process {pid}")
