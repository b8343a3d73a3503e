/*
 * Defines the window's lifecycle log category, with debug messages off by default.
 */
#include "ui/LifecycleLog.h"

Q_LOGGING_CATEGORY(lcLifecycle, "halvora.lifecycle", QtInfoMsg)
