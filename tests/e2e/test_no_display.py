"""The real program started where it can open no display: one line that says which display and
why, and exit status 1, with nothing written."""

import os
import subprocess
import tempfile
import unittest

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


class NoDisplayTest(unittest.TestCase):
    def run_program(self, **display):
        with tempfile.TemporaryDirectory(prefix="halvora-no-display-") as root:
            environment = {"PATH": "/usr/bin:/bin", "HOME": root, "XDG_RUNTIME_DIR": root,
                           "LANG": "C.UTF-8", "HALVORA_SETTINGS_DIR": root, **display}
            result = subprocess.run([PROGRAM], env=environment, stdin=subprocess.DEVNULL,
                                    capture_output=True, text=True, timeout=20)
            self.assertEqual(os.listdir(root), [], "nothing written")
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


if __name__ == "__main__":
    unittest.main(verbosity=2)
