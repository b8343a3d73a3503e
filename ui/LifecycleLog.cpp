// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/LifecycleLog.h"

Q_LOGGING_CATEGORY(lcLifecycle, "halvora.lifecycle", QtInfoMsg)
