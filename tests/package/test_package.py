# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The Debian package as dpkg would install it, unpacked into a scratch directory: the program runs
from there and links nothing that its Depends leave out, every file lies where desktops, software
centres and man look for it, and the maintainer scripts make the settings directory and remove it
on purge only, run in a mount namespace of their own so that this machine's /var/lib stays as it
is."""

import gzip
import os
import re
import stat
import struct
import subprocess
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree

PACKAGE = os.environ["HALVORA_PACKAGE"]
VERSION = os.environ["HALVORA_VERSION"]
SETTINGS_DIR = os.environ["HALVORA_SETTINGS_DIR"]
SOURCE_DIR = os.environ["HALVORA_SOURCE_DIR"]
BUILT_PROGRAM = os.environ["HALVORA_BUILT_PROGRAM"]
APP_ID = "org.halvora.Halvora"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def run(*command, **options):
    return subprocess.run(command, check=True, capture_output=True, text=True, **options).stdout


def control_field(name):
    return run("dpkg-deb", "--field", PACKAGE, name).strip()


def depends_names():
    """The package names in Depends, without their versions."""
    return {re.match(r"[a-z0-9][a-z0-9+.-]+", entry.strip()).group(0)
            for entry in control_field("Depends").split(",")}


def png_size(path):
    with open(path, "rb") as image:
        header = image.read(24)
    assert header[:8] == b"\x89PNG\r\n\x1a\n" and header[12:16] == b"IHDR", path
    return struct.unpack(">II", header[16:24])


def owning_packages(libraries):
    """The installed package that holds each library, by its path as the loader found it, or None;
    with /usr merged into /, dpkg may know the file under the other of its two names. One search of
    dpkg's database for all of them: one for each name took 1.3 s in all."""
    names = {}
    for library in libraries:
        candidates = [library, os.path.realpath(library)]
        candidates += [c[len("/usr"):] if c.startswith("/usr/") else "/usr" + c for c in candidates]
        names[library] = candidates
    # It ends with 1 when a name is not found, and lists the files of the names that are.
    found = subprocess.run(["dpkg-query", "--search", *{n for c in names.values() for n in c}],
                           capture_output=True, text=True)
    owners = {}
    for line in found.stdout.splitlines():
        packages, _, path = line.rpartition(": ")
        owners[path] = packages.split(":")[0]
    return {library: next((owners[n] for n in candidates if n in owners), None)
            for library, candidates in names.items()}


def namespace_command(test):
    """As root a mount namespace will do; otherwise one inside a user namespace of its own."""
    for command in (["unshare", "--mount"],
                    ["unshare", "--user", "--map-root-user", "--mount"]):
        if subprocess.run(command + ["true"], capture_output=True).returncode == 0:
            return command
    test.skipTest("no mount namespace may be made here")


class UnpackedPackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = cls.enterClassContext(tempfile.TemporaryDirectory(prefix="halvora-deb-"))
        run("dpkg-deb", "--extract", PACKAGE, cls.root)
        cls.binary = os.path.join(cls.root, "usr/bin/halvora")

    def path(self, relative):
        return os.path.join(self.root, relative)

    def test_the_control_fields_name_the_release_and_the_computed_dependencies(self):
        architecture = run("dpkg", "--print-architecture").strip()
        self.assertEqual(os.path.basename(PACKAGE), f"halvora_{VERSION}_{architecture}.deb")
        self.assertEqual(control_field("Package"), "halvora")
        self.assertEqual(control_field("Version"), VERSION)
        self.assertEqual(control_field("Architecture"), architecture)
        # dpkg-shlibdeps gives the C library, and Qt, a lowest version from their symbols files
        depends = control_field("Depends")
        for library_package in ("libc6", "libqt6core6", "libqt6widgets6"):
            self.assertRegex(depends, rf"(^|, ){library_package} \(>= [^)]+\)")
        self.assertIn(f"Depends: {depends}", run("dpkg-deb", "--info", PACKAGE))

    def test_the_changelog_begins_with_this_release(self):
        with gzip.open(self.path("usr/share/doc/halvora/changelog.gz"), "rt") as changelog:
            self.assertTrue(changelog.readline().startswith(f"halvora ({VERSION}) "))

    def test_the_binary_is_stripped_and_runs_from_the_package(self):
        self.assertTrue(os.access(self.binary, os.X_OK))
        sections = run("readelf", "--section-headers", "--wide", self.binary)
        self.assertNotIn(".symtab", sections)
        self.assertNotIn(".debug_info", sections)
        environment = {k: v for k, v in os.environ.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        version = subprocess.run([self.binary, "--version"], capture_output=True, text=True,
                                 timeout=30, env=environment)
        self.assertEqual((version.returncode, version.stdout), (0, f"halvora {VERSION}\n"),
                         version.stderr)

    def elf_files(self):
        """The package's programs and shared objects, by their path in the package."""
        files = []
        for directory, _, names in os.walk(self.root):
            for name in names:
                path = os.path.join(directory, name)
                if os.path.isfile(path) and not os.path.islink(path):
                    with open(path, "rb") as file:
                        if file.read(4) == b"\x7fELF":
                            files.append(path)
        return files

    def test_every_library_the_program_and_its_module_link_comes_from_a_package_in_depends(self):
        elf_files = self.elf_files()
        self.assertIn(self.binary, elf_files)
        self.assertGreater(len(elf_files), 1, "the Wayland module is in the package")
        depends = depends_names()
        for elf_file in elf_files:
            dynamic = run("readelf", "--dynamic", elf_file)
            needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^]]+)\]", dynamic)
            found = dict(re.findall(r"^\s*(\S+) => (/\S+)", run("ldd", elf_file), re.MULTILINE))
            owners = owning_packages(found[soname] for soname in needed if soname in found)
            for soname in needed:
                with self.subTest(os.path.relpath(elf_file, self.root), library=soname):
                    self.assertIn(soname, found, "the loader finds it")
                    self.assertIsNotNone(owners[found[soname]],
                                         f"an installed package holds {found[soname]}")
                    self.assertIn(owners[found[soname]], depends)
        needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^]]+)\]",
                            run("readelf", "--dynamic", self.binary))
        self.assertIn("libQt6Widgets.so.6", needed)
        # The Wayland libraries belong to the module, which the program opens only on Wayland.
        self.assertNotIn("libwayland-client.so.0", needed)

    def test_every_library_the_program_opens_by_name_comes_from_a_package_in_depends(self):
        # A library opened at run time, such as XTest's for the first key, is no NEEDED entry:
        # dpkg-shlibdeps cannot see it, and a package without it would fail only at the expiry.
        with open(self.binary, "rb") as program:
            named = set(re.findall(rb"lib[A-Za-z0-9_+-]+\.so\.[0-9]+", program.read()))
        needed = set(re.findall(r"\(NEEDED\)\s+Shared library: \[([^]]+)\]",
                                run("readelf", "--dynamic", self.binary)))
        opened = {name.decode() for name in named} - needed
        self.assertIn("libXtst.so.6", opened)
        cache = dict(re.findall(r"^\s*(\S+) \(.*x86-64.*\) => (/\S+)", run("ldconfig", "-p"),
                                re.MULTILINE))
        owners = owning_packages(cache[soname] for soname in opened if soname in cache)
        depends = depends_names()
        for soname in opened:
            with self.subTest(soname):
                self.assertIn(soname, cache, "the loader finds it")
                self.assertIn(owners[cache[soname]], depends)

    def test_the_c_library_that_depends_allows_has_every_version_the_binaries_need(self):
        # The loader refuses a binary that needs a version its C library lacks. Some versions name
        # no symbol (GLIBC_ABI_DT_RELR, of the packed relocations), and dpkg-shlibdeps, which goes
        # by the symbols, misses them: the lowest libc6 that Depends allows must define each one.
        released = dict(re.findall(r"^ (\S+)@\1 (\S+)",
                                   run("dpkg-query", "--control-show", "libc6", "symbols"),
                                   re.MULTILINE))
        lowest = re.findall(r"(?:^|, )libc6 \(>= ([^)]+)\)", control_field("Depends"))
        self.assertTrue(lowest, "Depends names libc6 with a lowest version")
        for elf_file in self.elf_files():
            needs, library = set(), None
            for line in run("readelf", "--version-info", "--wide", elf_file).splitlines():
                if match := re.search(r"File: (\S+)", line):
                    library = match.group(1)
                elif (match := re.search(r"Name: (\S+)", line)) and library == "libc.so.6":
                    needs.add(match.group(1))
            self.assertIn("GLIBC_2.2.5", needs, elf_file)
            for version in needs:
                with self.subTest(os.path.relpath(elf_file, self.root), version=version):
                    self.assertIn(version, released)
                    # each libc6 entry in Depends holds, so the highest of their versions counts
                    self.assertTrue(any(subprocess.run(["dpkg", "--compare-versions",
                                                        released[version], "le", allowed]
                                                       ).returncode == 0 for allowed in lowest),
                                    f"{version} is in libc6 {released[version]}, "
                                    f"Depends allows {', '.join(lowest)}")

    def test_the_program_opens_its_wayland_module_from_the_package(self):
        """Where WAYLAND_DISPLAY names a compositor, the unpacked program opens the module that
        the package installs, found from the program's own place; with no compositor answering it
        goes on to the X display, of which there is none either. Qt's minimal platform stands in
        for a display, and the settings directory's parent is an empty one of the test's own in a
        mount namespace: the machine's settings are neither read nor written."""
        command = namespace_command(self)
        with tempfile.TemporaryDirectory(prefix="halvora-module-") as scratch:
            runtime = os.path.join(scratch, "runtime")
            empty = os.path.join(scratch, "empty")
            os.mkdir(runtime, 0o700)
            os.mkdir(empty)
            environment = {k: v for k, v in os.environ.items()
                           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET")}
            environment.update(QT_QPA_PLATFORM="minimal", WAYLAND_DISPLAY="wayland-gone",
                               XDG_RUNTIME_DIR=runtime, HOME=scratch,
                               DBUS_SESSION_BUS_ADDRESS="disabled:",
                               DBUS_SYSTEM_BUS_ADDRESS="disabled:",
                               EMPTY=empty, PARENT=os.path.dirname(SETTINGS_DIR))
            program = subprocess.Popen(
                [*command, "sh", "-c", 'mount --bind "$EMPTY" "$PARENT" && exec "$@"', "sh",
                 self.binary], env=environment, stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            try:
                opened = self.wait_for_mapped_from_package(program)
            finally:
                # Killed: the close query would save the settings.
                program.kill()
                stderr = program.communicate()[1].decode(errors="replace")
        self.assertEqual(len(opened), 1, stderr)
        self.assertTrue(opened[0].startswith(os.path.join(self.root, "usr/lib/")), opened)
        self.assertNotIn("only windows under XWayland", stderr)

    def wait_for_mapped_from_package(self, program, timeout=20):
        """The files of the package, besides the program, that the running program maps."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and program.poll() is None:
            try:
                with open(f"/proc/{program.pid}/maps", encoding="utf-8") as maps:
                    mapped = {line.split(maxsplit=5)[5].strip() for line in maps
                              if len(line.split(maxsplit=5)) == 6}
            except FileNotFoundError:
                break
            from_package = sorted(path for path in mapped
                                  if path.startswith(self.root + "/") and path != self.binary)
            if from_package:
                return from_package
            time.sleep(0.05)
        return []

    def test_neither_the_built_nor_the_packaged_program_searches_a_run_time_path(self):
        # Its libraries are the system's; an empty RUNPATH entry would have the loader search the
        # working directory, and load a library of the same name planted there.
        for binary in (*self.elf_files(), BUILT_PROGRAM):
            with self.subTest(binary):
                dynamic = run("readelf", "--dynamic", binary)
                self.assertEqual(re.findall(r"\((?:RUNPATH|RPATH)\).*", dynamic), [])

    def test_desktop_files_lie_where_desktops_look_for_them_and_are_valid(self):
        entry = self.path(f"usr/share/applications/{APP_ID}.desktop")
        metainfo = self.path(f"usr/share/metainfo/{APP_ID}.metainfo.xml")
        run("desktop-file-validate", entry)
        run("appstreamcli", "validate", "--no-net", metainfo)

        with open(entry, encoding="utf-8") as text:
            keys = dict(line.split("=", 1) for line in text.read().splitlines() if "=" in line)
        # KWin matches a program to its entry only by the absolute path in Exec
        self.assertEqual(keys["Exec"], "/usr/bin/halvora")
        self.assertTrue(os.access(self.path(keys["Exec"].lstrip("/")), os.X_OK))
        self.assertEqual(keys["Icon"], APP_ID)

        component = ElementTree.parse(metainfo).getroot()
        self.assertEqual(component.findtext("id"), APP_ID)
        self.assertEqual(component.findtext("launchable[@type='desktop-id']"), f"{APP_ID}.desktop")
        newest = component.find("releases/release")
        self.assertEqual(newest.get("version"), VERSION, "the newest release is this one")
        self.assertRegex(newest.get("date"), r"^\d{4}-\d{2}-\d{2}$")

    def test_the_icon_is_in_the_hicolor_theme_at_every_size(self):
        icons = self.path("usr/share/icons/hicolor")
        for size in ICON_SIZES:
            with self.subTest(size=size):
                self.assertEqual(png_size(f"{icons}/{size}x{size}/apps/{APP_ID}.png"),
                                 (size, size))
        with open(f"{icons}/scalable/apps/{APP_ID}.svg", encoding="utf-8") as drawing:
            self.assertIn("<svg", drawing.read())

    def test_the_manual_page_is_where_man_looks(self):
        page = self.path("usr/share/man/man1/halvora.1.gz")
        rendered = subprocess.run(["man", "--local-file", page], capture_output=True, text=True,
                                  env=dict(os.environ, MANWIDTH="80", MAN_KEEP_STDERR="1"))
        self.assertEqual(rendered.returncode, 0, rendered.stderr)
        self.assertIn("halvora", rendered.stdout)
        self.assertIn("--version", rendered.stdout)

    def test_the_licence_is_named_alike_everywhere(self):
        with open(os.path.join(SOURCE_DIR, "LICENSE"), encoding="utf-8") as licence:
            self.assertIn("GNU GENERAL PUBLIC LICENSE\n                       Version 3",
                          licence.read())
        with open(self.path("usr/share/doc/halvora/copyright"), encoding="utf-8") as copyright:
            text = copyright.read()
        self.assertRegex(text, r"(?m)^License: GPL-3\+$")
        self.assertIn("/usr/share/common-licenses/GPL-3", text)
        metainfo = ElementTree.parse(self.path(f"usr/share/metainfo/{APP_ID}.metainfo.xml"))
        self.assertEqual(metainfo.getroot().findtext("project_license"), "GPL-3.0-or-later")

    def test_the_settings_directory_is_not_a_file_of_the_package(self):
        self.assertFalse(os.path.lexists(self.path(SETTINGS_DIR.lstrip("/"))))


# Runs the package's own maintainer scripts with a scratch directory mounted over the parent of the
# settings directory; dpkg's database is mounted back in its place, read only, for the scripts'
# dpkg-statoverride.
IN_NAMESPACE = r"""
set -eu
parent=$(dirname "$SETTINGS_DIR")
mkdir "$SCRATCH/dpkg" "$SCRATCH/parent"
mount --bind /var/lib/dpkg "$SCRATCH/dpkg"
mount --bind "$SCRATCH/parent" "$parent"
if [ ! -d /var/lib/dpkg/info ]; then
    mkdir -p /var/lib/dpkg
    mount --bind -o ro "$SCRATCH/dpkg" /var/lib/dpkg
fi
say() { printf '%s: %s\n' "$1" "$(stat -c %a "$SETTINGS_DIR" 2>/dev/null || echo absent)"; }
umask 077
"$SCRIPTS/postinst" configure
say configured
echo settings > "$SETTINGS_DIR/Halvora"
echo interrupted > "$SETTINGS_DIR/.Halvora.x1"
"$SCRIPTS/postinst" configure 0.1.0.55
say reconfigured
"$SCRIPTS/postrm" remove
say removed
printf '%s\n' "$(ls -A "$SETTINGS_DIR" | tr '\n' ' ')"
"$SCRIPTS/postrm" purge
say purged
"$SCRIPTS/postinst" configure
echo other > "$SETTINGS_DIR/kept"
"$SCRIPTS/postrm" purge
say purged-with-another-file
printf '%s\n' "$(ls -A "$SETTINGS_DIR")"
"""


class MaintainerScriptsTest(unittest.TestCase):
    def test_postinst_makes_the_settings_directory_for_everyone_and_purge_removes_it(self):
        command = namespace_command(self)
        with tempfile.TemporaryDirectory(prefix="halvora-scripts-") as scratch:
            scripts = os.path.join(scratch, "control")
            run("dpkg-deb", "--control", PACKAGE, scripts)
            for script in ("postinst", "postrm"):
                mode = os.stat(os.path.join(scripts, script)).st_mode
                self.assertEqual(stat.S_IMODE(mode), 0o755, script)
            output = run(*command, "sh", "-c", IN_NAMESPACE,
                         env=dict(os.environ, SCRATCH=scratch, SCRIPTS=scripts,
                                  SETTINGS_DIR=SETTINGS_DIR, LC_ALL="C"))
        self.assertEqual(output.splitlines(), [
            "configured: 777",  # whatever the umask
            "reconfigured: 777",
            "removed: 777",  # a removal keeps the settings
            ".Halvora.x1 Halvora ",
            "purged: absent",
            "purged-with-another-file: 777",  # what is not ours stays, and so does its directory
            "kept",
        ])


if __name__ == "__main__":
    unittest.main(verbosity=2)
