// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/StderrCapture.h"

#include <unistd.h>

// Points the standard error descriptor at a temporary file and keeps a duplicate of the old one
// for the destructor to put back, so output that bypasses stdio is caught too.
StderrCapture::StderrCapture()
    : m_file(std::tmpfile())
    , m_savedStderr(dup(STDERR_FILENO)) {
    // Text buffered earlier must still go to the old target.
    std::fflush(stderr);
    dup2(fileno(m_file), STDERR_FILENO);
}

StderrCapture::~StderrCapture() {
    std::fflush(stderr);
    dup2(m_savedStderr, STDERR_FILENO);
    close(m_savedStderr);
    std::fclose(m_file);
}

std::string StderrCapture::text() const {
    std::fflush(stderr);
    std::string text;
    char buffer[4096];
    const int fd = fileno(m_file);
    for (off_t offset = 0;;) {
        // pread leaves the offset that the diverted descriptor shares unmoved, so reading does not
        // disturb later writes.
        const ssize_t count = pread(fd, buffer, sizeof buffer, offset);
        if (count <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(count));
        offset += count;
    }
    return text;
}
