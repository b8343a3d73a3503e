// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/SessionManagers.h"

namespace {

const std::array<SessionManager, 4>& knownSessionManagers() {
    static const std::array<SessionManager, 4> managers{{
        // KDE Plasma: ksmserver runs the session; the log-out service is started on demand by the
        // bus, so it owns no name until the first request.
        {QStringLiteral("org.kde.ksmserver"),
         QStringLiteral("org.kde.Shutdown"),
         QStringLiteral("/Shutdown"),
         QStringLiteral("org.kde.Shutdown"),
         true,
         {{{QStringLiteral("logoutAndShutdown"), {}},
           {QStringLiteral("logoutAndReboot"), {}},
           {QStringLiteral("logout"), {}}}}},
        // Xfce: the arguments allow saving, and log-off shows no dialog.
        {QStringLiteral("org.xfce.SessionManager"),
         QStringLiteral("org.xfce.SessionManager"),
         QStringLiteral("/org/xfce/SessionManager"),
         QStringLiteral("org.xfce.Session.Manager"),
         true,
         {{{QStringLiteral("Shutdown"), {true}},
           {QStringLiteral("Restart"), {true}},
           {QStringLiteral("Logout"), {false, true}}}}},
        // MATE and Cinnamon, and GNOME under the same name. Logout mode 1 asks for no
        // confirmation. GNOME lacks the two dialog-free requests (its Shutdown and Reboot ask the
        // user), so there it answers UnknownMethod and logind takes them.
        {QStringLiteral("org.gnome.SessionManager"),
         QStringLiteral("org.gnome.SessionManager"),
         QStringLiteral("/org/gnome/SessionManager"),
         QStringLiteral("org.gnome.SessionManager"),
         true,
         {{{QStringLiteral("RequestShutdown"), {}},
           {QStringLiteral("RequestReboot"), {}},
           {QStringLiteral("Logout"), {1U}}}}},
        // LXQt
        {QStringLiteral("org.lxqt.session"),
         QStringLiteral("org.lxqt.session"),
         QStringLiteral("/LXQtSession"),
         QStringLiteral("org.lxqt.session"),
         false,
         {{{QStringLiteral("powerOff"), {}},
           {QStringLiteral("reboot"), {}},
           {QStringLiteral("logout"), {}}}}},
    }};
    return managers;
}

} // namespace

const SessionManager* runningSessionManager(const QStringList& ownedNames) {
    for (const SessionManager& manager : knownSessionManagers()) {
        if (ownedNames.contains(manager.presenceName)) {
            return &manager;
        }
    }
    return nullptr;
}

QStringList sessionManagerPresenceNames() {
    QStringList names;
    for (const SessionManager& manager : knownSessionManagers()) {
        names.append(manager.presenceName);
    }
    return names;
}
