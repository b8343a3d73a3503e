// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "system/SessionManagers.h"

#include <QDBusConnection>
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>

// Keeps track of which known session manager runs on the session bus from the moment it is made:
// the names owned are asked once, and every change of their owners is followed after that, so that
// ending the session has nothing left to ask.
class SessionManagerWatch : public QObject {
    Q_OBJECT

public:
    explicit SessionManagerWatch(const QDBusConnection& sessionBus, QObject* parent = nullptr);

    // The running session manager, nullptr when none runs; std::nullopt while that is not known
    // yet, or when the bus could not say.
    std::optional<const SessionManager*> running() const;

private:
    void ownerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
    void ownedNamesKnown(const QStringList& names);

    bool m_known = false;
    QSet<QString> m_heard; // presence names whose owner changed before the list came
    QSet<QString> m_owned;
};
