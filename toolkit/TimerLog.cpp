/*
 * Defines the timer's log category, with debug messages off by default.
 */
#include "toolkit/TimerLog.h"

Q_LOGGING_CATEGORY(lcTimer, "halvora.timer", QtInfoMsg)
