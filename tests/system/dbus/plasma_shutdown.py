# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

'''org.kde.Shutdown as Plasma's session bus starts it on demand: log out, then power off or reboot.'''

BUS_NAME = 'org.kde.Shutdown'
MAIN_OBJ = '/Shutdown'
MAIN_IFACE = 'org.kde.Shutdown'
SYSTEM_BUS = False


def load(mock, _parameters):
    mock.AddMethods(MAIN_IFACE, [
        ('logout', '', '', ''),
        ('logoutAndShutdown', '', '', ''),
        ('logoutAndReboot', '', '', ''),
        ('saveSession', '', '', ''),
    ])
