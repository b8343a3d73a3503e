# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The real session managers of the desktops, each in a private desktop with the least session it
will start with: the session starts openbox as its window manager, as a desktop starts its own,
and keeps /etc/xdg's autostart entries and settings out. Each asks the desktop's mocked logind
itself; its own fallbacks (xfce4-session's polkit helper, for one) find no polkit on the private
system bus, so nothing it does can reach this machine's own logind."""

import os
import shutil

import dbus

from desktop import HERE, PrivateDesktop, stop_process, wait_for

XFCONFD = "/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd"

XFCE_SESSION_CHANNEL = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-session" version="1.0">
  <property name="general" type="empty">
    <property name="FailsafeSessionName" type="string" value="Failsafe"/>
    <property name="SaveOnExit" type="bool" value="false"/>
  </property>
  <property name="startup" type="empty">
    <property name="ssh-agent" type="empty">
      <property name="enabled" type="bool" value="false"/>
    </property>
    <property name="gpg-agent" type="empty">
      <property name="enabled" type="bool" value="false"/>
    </property>
  </property>
  <property name="sessions" type="empty">
    <property name="Failsafe" type="empty">
      <property name="IsFailsafe" type="bool" value="true"/>
      <property name="Count" type="int" value="1"/>
      <property name="Client0_Command" type="array">
        <value type="string" value="openbox"/>
      </property>
    </property>
  </property>
</channel>
"""

MATE_KEYFILE = """[org/mate/desktop/session]
required-components-list=@as []
default-session=@as []
gnome-compat-startup=@as []
"""


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as file:
        file.write(text)


def autostart_entry(name, command):
    return f"[Desktop Entry]\nType=Application\nName={name}\nExec={command}\n"


def call(bus, service, path, interface, method):
    try:
        return getattr(dbus.Interface(bus.get_object(service, path), interface), method)()
    except dbus.exceptions.DBusException:
        return None  # not there yet, or not ready


class Xfce:
    name = "xfce4-session"
    arguments = ()
    # It ends the programs registered with it through the session protocol: save, then Die.
    ends_its_clients = True
    unanswered_requests = {}

    def prepare(self, desktop, config, environment):
        write(os.path.join(config, "xfce4/xfconf/xfce-perchannel-xml/xfce4-session.xml"),
              XFCE_SESSION_CHANNEL)
        desktop.spawn([XFCONFD], environment)

    def is_ready(self, bus):
        return call(bus, "org.xfce.SessionManager", "/org/xfce/SessionManager",
                    "org.xfce.Session.Manager", "GetState") == 1  # idle


class Mate:
    name = "mate-session"
    # its log then tells the phases, and what each client told it
    arguments = ("--debug",)
    ends_its_clients = True
    unanswered_requests = {}

    def prepare(self, desktop, config, environment):
        environment["GSETTINGS_BACKEND"] = "keyfile"
        write(os.path.join(config, "glib-2.0/settings/keyfile"), MATE_KEYFILE)
        write(os.path.join(config, "autostart/openbox.desktop"),
              autostart_entry("Openbox", "openbox"))

    def is_ready(self, bus):
        return call(bus, "org.gnome.SessionManager", "/org/gnome/SessionManager",
                    "org.gnome.SessionManager", "IsSessionRunning")


class Lxqt:
    name = "lxqt-session"
    arguments = ()
    # It ends only the programs it started itself, with SIGTERM; it has no session protocol.
    ends_its_clients = False
    # the program's requests that lxqt-session declares without reply, as (interface, member)
    unanswered_requests = {"LogOff": ("org.lxqt.session", "logout")}

    def prepare(self, desktop, config, environment):
        write(os.path.join(config, "lxqt/session.conf"), "[General]\nwindow_manager=openbox\n")

    def is_ready(self, bus):
        return bus.name_has_owner("org.lxqt.session")


SESSION_MANAGERS = {manager.name: manager for manager in (Xfce(), Mate(), Lxqt())}


class LeastSession:
    """One session manager running its least session in `desktop`, a PrivateDesktop started
    without a window manager of its own."""

    def __init__(self, desktop, manager):
        self.desktop = desktop
        self.manager = manager
        self.process = None
        self.log_path = desktop.path("session-manager.log")
        self._environment_dump = desktop.path("session-environment")

    def start(self):
        config = self.desktop.path("config")
        no_system_config = self.desktop.path("no-system-config")
        os.makedirs(no_system_config)
        environment = self.desktop.environment(XDG_CONFIG_HOME=config,
                                               XDG_CONFIG_DIRS=no_system_config)
        # Whatever it runs asks the private buses only.
        assert environment["DBUS_SYSTEM_BUS_ADDRESS"].startswith("unix:path=" + self.desktop.root)
        os.makedirs(os.path.join(config, "openbox"))
        shutil.copy(os.path.join(HERE, "openbox-rc.xml"), os.path.join(config, "openbox/rc.xml"))
        # What the session hands the programs it starts, SESSION_MANAGER among it.
        dump = self._environment_dump
        write(os.path.join(config, "autostart/environment.desktop"), autostart_entry(
            "Environment", f"sh -c 'env > {dump}.part && mv {dump}.part {dump}'"))
        self.manager.prepare(self.desktop, config, environment)
        with open(self.log_path, "wb") as log:
            self.process = self.desktop.spawn([self.manager.name, *self.manager.arguments],
                                              environment, stdout=log, stderr=log)
        bus = dbus.bus.BusConnection(self.desktop.session_bus)
        wait_for(lambda: self.manager.is_ready(bus) or self._ended_early(), 20,
                 self.manager.name + " to run its session")
        wait_for(lambda: os.path.exists(dump), 20, "the session's autostart")
        self.desktop.wait_for_window_manager()

    def _ended_early(self):
        if self.process.poll() is not None:
            raise RuntimeError(f"{self.manager.name} ended with {self.process.returncode}:\n"
                               + self.log())
        return False

    def client_environment(self):
        """What a program started in this session gets to register with the session manager."""
        with open(self._environment_dump, encoding="utf-8") as dump:
            variables = dict(line.split("=", 1) for line in dump.read().splitlines()
                             if "=" in line)
        return {key: variables[key] for key in ("SESSION_MANAGER",) if key in variables}

    def has_ended(self):
        return self.process.poll() is not None

    def stop(self):
        """Ends the session manager if the session has not ended it, and removes the socket that
        xfce4-session leaves behind."""
        if self.process is None:
            return
        stop_process(self.process)
        socket = f"/tmp/.ICE-unix/{self.process.pid}"
        if os.path.exists(socket):
            os.unlink(socket)

    def log(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as log:
            return log.read()


class SessionDesktop(PrivateDesktop):
    """A private desktop running one session manager's least session, which starts the window
    manager; the session's start-up is part of the desktop's, tried once more with it should a
    part of it not come up in time. The session ends with the desktop."""

    def __init__(self, manager):
        super().__init__(window_manager=False)
        self.manager = manager
        self.session = None

    def start(self):
        super().start()
        self.session = LeastSession(self, self.manager)
        self.session.start()

    def stop(self):
        if self.session:
            self.session.stop()
            self.session = None
        super().stop()
