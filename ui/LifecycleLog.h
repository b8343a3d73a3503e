// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLoggingCategory>

// When the window shows and when its close query runs; off unless QT_LOGGING_RULES enables
// "halvora.lifecycle.debug", so that a harness can follow how the program ends.
Q_DECLARE_LOGGING_CATEGORY(lcLifecycle)
