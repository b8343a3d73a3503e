# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""One settings file for every user of the machine: the real program saves as root, then as two
other users in turn, each leaving by Exit, and each save lands without a box. A file that its owner
made read-only for the others still stops their save with the error box, twice, and stays as it
was. Running as other users needs root."""

import os
import shutil
import stat
import tempfile
import unittest

import halvora_window as ui
from desktop import Program, wait_for
from desktop_test_case import PROGRAM, DesktopTestCase

USERS = (64021, 64022)  # ids of no account: nothing of theirs exists but what the test makes


@unittest.skipUnless(os.geteuid() == 0, "running as other users needs root")
class SharedSettingsTest(DesktopTestCase):
    def setUp(self):
        # outside the desktop's own directory, which only root may enter
        self.root = tempfile.mkdtemp(prefix="halvora-shared-")
        self.addCleanup(shutil.rmtree, self.root, ignore_errors=True)
        os.chmod(self.root, 0o755)
        self.settings = os.path.join(self.root, "settings")
        os.mkdir(self.settings)
        os.chmod(self.settings, 0o777)  # as the program's installation makes it
        self.file = os.path.join(self.settings, "Halvora")

    def user_environment(self, user):
        """A home and a runtime directory of the user's own; no bus, as a user's own would not be
        this desktop's."""
        environment = {"DBUS_SESSION_BUS_ADDRESS": "disabled:",
                       "DBUS_SYSTEM_BUS_ADDRESS": "disabled:"}
        for name, variable in (("home", "HOME"), ("runtime", "XDG_RUNTIME_DIR")):
            path = os.path.join(self.root, f"{name}-{user}")
            os.makedirs(path, 0o700, exist_ok=True)
            os.chown(path, user, user)
            environment[variable] = path
        return environment

    def start(self, user=None):
        extra = self.user_environment(user) if user is not None else {}
        program = Program(self.desktop, PROGRAM, settings=self.settings, user=user, **extra)
        self.addCleanup(program.__exit__)
        return program, program.main_window()

    def leave_by_exit(self, user=None):
        program, window = self.start(user)
        ui.press(window, "ButtonClose", self.text_height)
        # a box would hold the program until someone answers it
        self.assertEqual(program.wait(20), 0, program.stderr())
        self.assertNotIn("Unable to write", program.stderr())

    def assert_saved_by(self, user):
        status = os.lstat(self.file)
        self.assertEqual(status.st_uid, user, "the file is the one this user's save made")
        self.assertEqual(stat.S_IMODE(status.st_mode), 0o666, "every user may write it")
        with open(self.file, encoding="utf-8") as text:
            lines = text.read().splitlines()
        self.assertEqual(lines[0], "[TTimerForm]")
        self.assertIn("ActiveControl=ButtonClose", lines)
        self.assertEqual(os.listdir(self.settings), ["Halvora"])

    def test_root_then_two_other_users_each_save_without_a_box(self):
        old_mask = os.umask(0o077)  # the strictest a user might have
        try:
            self.leave_by_exit()
        finally:
            os.umask(old_mask)
        self.assert_saved_by(0)
        for user in USERS:
            with self.subTest(user=user):
                self.leave_by_exit(user)
                self.assert_saved_by(user)

    def test_a_file_made_read_only_for_the_others_stops_their_save_with_the_box(self):
        self.leave_by_exit()
        os.chmod(self.file, 0o644)
        with open(self.file, "rb") as saved:
            before = saved.read()
        program, window = self.start(USERS[0])
        ui.press(window, "ButtonClose", self.text_height)
        # at the close query, and again when the window is destroyed
        answered = set()
        for answer in range(2):
            box = wait_for(lambda: self.error_box(program, window, answered), 20,
                           f"error box {answer + 1}")
            box.focus()
            box.keys("Return")
            answered.add(box.id)
        self.assertEqual(program.wait(20), 0, program.stderr())
        with open(self.file, "rb") as saved:
            self.assertEqual(saved.read(), before)
        self.assertEqual(os.lstat(self.file).st_uid, 0)

    @staticmethod
    def error_box(program, main_window, answered):
        """A box of the program titled as the application, not yet answered; None if none."""
        boxes = [w for w in program.windows("Halvora")
                 if w.id != main_window.id and w.id not in answered]
        return boxes[0] if boxes else None


if __name__ == "__main__":
    unittest.main()
