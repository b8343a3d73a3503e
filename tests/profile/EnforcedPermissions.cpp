// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/profile/EnforcedPermissions.h"

#include <QtGlobal>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Clears two capability bits from the calling thread's effective set and puts the saved sets back
// on destruction; a failing system call ends the process.
__user_cap_header_struct header() {
    return {_LINUX_CAPABILITY_VERSION_3, 0};
}

void setCapabilities(__user_cap_data_struct* data) {
    __user_cap_header_struct h = header();
    if (::syscall(SYS_capset, &h, data) != 0) {
        qFatal("capset failed");
    }
}

} // namespace

EnforcedPermissions::EnforcedPermissions() {
    __user_cap_header_struct h = header();
    if (::syscall(SYS_capget, &h, m_saved) != 0) {
        qFatal("capget failed");
    }
    __user_cap_data_struct reduced[_LINUX_CAPABILITY_U32S_3];
    std::copy(std::begin(m_saved), std::end(m_saved), std::begin(reduced));
    // Both bits lie below 32, so the first word holds them. The permitted set stays untouched,
    // which lets the destructor raise them again.
    reduced[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
    setCapabilities(reduced);
}

EnforcedPermissions::~EnforcedPermissions() {
    setCapabilities(m_saved);
}
