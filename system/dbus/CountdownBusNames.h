// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Where each running instance offers its countdown on the session bus: a name of its own, made
// of the prefix and its process id, with one object that has the interface.
namespace CountdownBus {
inline const QString ServicePrefix = QStringLiteral("org.halvora.Halvora.Instance");
inline const QString Path = QStringLiteral("/org/halvora/Halvora");
inline const QString Interface = QStringLiteral("org.halvora.Halvora.Countdown");
} // namespace CountdownBus
