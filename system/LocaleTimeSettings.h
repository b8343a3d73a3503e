// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/TimeSettings.h"

#include <string_view>

// The regional time settings of the process's LC_TIME locale, from its time formats (T_FMT,
// T_FMT_AMPM) and its AM and PM texts. Each read takes the locale afresh from the environment.
class LocaleTimeSettings : public RegionalTimeSource {
public:
    RegionalTimeItems read() override;
};

// The items a pair of strftime time formats implies; shorthands such as %r and %T are expanded.
RegionalTimeItems timeItemsFromFormats(std::string_view timeFormat, std::string_view ampmFormat);
