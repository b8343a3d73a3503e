// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/SessionEnd.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>

struct SessionManagerRequest {
    QString method;
    QVariantList arguments;
};

// A desktop session manager with its own requests to power off, reboot and log off (indexed by
// SessionEnd). Each lets the applications save their work and asks the user nothing.
struct SessionManager {
    QString presenceName; // owned on the session bus while this session manager runs
    QString service;
    QString path;
    QString interface;
    bool replies; // false: its requests are declared without reply and are only sent
    std::array<SessionManagerRequest, 3> requests;
};

// The first known session manager, in order of preference, whose presence name is among the names
// owned on the session bus; nullptr when there is none.
const SessionManager* runningSessionManager(const QStringList& ownedNames);

// The presence names of the known session managers.
QStringList sessionManagerPresenceNames();
