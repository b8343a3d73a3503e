// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/Clock.h"

#include <algorithm>
#include <cmath>

TDateTime Clock::now() const {
    return localAt(utcMilliseconds());
}

TDateTime Clock::untilLocal(TDateTime localMoment) const {
    return static_cast<double>(instantOf(localMoment) - utcMilliseconds()) /
           static_cast<double>(MillisecondsPerDay);
}

TDateTime Clock::localAfter(TDateTime duration) const {
    const auto milliseconds =
        static_cast<std::int64_t>(std::llround(duration * static_cast<double>(MillisecondsPerDay)));
    return localAt(utcMilliseconds() + milliseconds);
}

std::int64_t Clock::instantOf(TDateTime localMoment) const {
    const std::int64_t local = millisecondsSinceUnixEpoch(localMoment);
    // A local reading lies less than a day from its instant, so the offsets a day before and a day
    // after it are those on either side of any change it falls near; a zone changes its offset at
    // most once within two days.
    const std::int64_t byEarlier = local - utcOffsetAt(local - MillisecondsPerDay);
    const std::int64_t byLater = local - utcOffsetAt(local + MillisecondsPerDay);
    const bool earlierReads = byEarlier + utcOffsetAt(byEarlier) == local;
    const bool laterReads = byLater + utcOffsetAt(byLater) == local;
    if (earlierReads && laterReads)
        return std::min(byEarlier, byLater);
    if (earlierReads)
        return byEarlier;
    if (laterReads)
        return byLater;
    // Read by the offset before the change that skipped it, the reading falls after the change,
    // the length of the gap later than it says.
    return byEarlier;
}

TDateTime Clock::localAt(std::int64_t utcMilliseconds) const {
    return fromMillisecondsSinceUnixEpoch(utcMilliseconds + utcOffsetAt(utcMilliseconds));
}
