# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The real program as its buses show it: when it has connected to the desktop's buses, and when it
has handled what they brought it. Debian's python, which has dbus."""

import dbus

from desktop import wait_for

INSTANCE_PREFIX = "org.halvora.Halvora.Instance"
INSTANCE_PATH = "/org/halvora/Halvora"
COUNTDOWN_INTERFACE = "org.halvora.Halvora.Countdown"


def wait_until_offered(desktop, program):
    """Once the program offers its countdown on the session bus, it has connected to the desktop's
    buses."""
    session = dbus.bus.BusConnection(desktop.session_bus)
    wait_for(lambda: session.name_has_owner(f"{INSTANCE_PREFIX}{program.pid}"), 10,
             "the program on the session bus")


def wait_until_settled(desktop, program, on_system_bus=True):
    """Returns once the program has handled what its buses brought it so far, and the buses have
    passed on what it sent there. One thread of the program reads its connections and hands
    each message on to the window's thread as it reads it. The system bus answers a ping to the
    program after passing on what the program sent before, and the program answers it after
    handing on what came before; the window's thread answers a call on the session bus once it
    has handled what was handed on before it, and after what it sent there before. A program
    kept off the desktop's system bus is not `on_system_bus`."""
    connections = []
    system = desktop.system_bus_connection()
    if on_system_bus:
        daemon = dbus.Interface(system.get_object("org.freedesktop.DBus",
                                                  "/org/freedesktop/DBus"),
                                "org.freedesktop.DBus")
        connections = [name for name in daemon.ListNames() if name.startswith(":") and
                       daemon.GetConnectionUnixProcessID(name) == program.pid]
        if not connections:
            raise AssertionError(f"process {program.pid} is not on the system bus")

    def ping():
        for name in connections:
            system.call_blocking(name, "/", "org.freedesktop.DBus.Peer", "Ping", "", ())

    ping()
    dbus.bus.BusConnection(desktop.session_bus).call_blocking(
        f"{INSTANCE_PREFIX}{program.pid}", INSTANCE_PATH, "org.freedesktop.DBus.Properties", "Get",
        "ss", (COUNTDOWN_INTERFACE, "Counting"))
    ping()
