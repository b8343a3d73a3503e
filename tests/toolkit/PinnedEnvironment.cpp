/*
 * Sets the environment variables and the runtime directory in the constructor; the destructor
 * removes the directory and leaves the variables set.
 */
#include "PinnedEnvironment.h"

#include "support/OffscreenSizeHints.h"

#include <QByteArray>
#include <QtGlobal>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

PinnedEnvironment::PinnedEnvironment() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LANG", "C.UTF-8");
    // A writable array, because mkdtemp replaces the six X in place.
    char runtimeDir[] = "/tmp/halvora-toolkit-tests-XXXXXX";
    if (::mkdtemp(runtimeDir) == nullptr) {
        throw std::runtime_error("no private runtime directory");
    }
    m_runtimeDir = runtimeDir;
    qputenv("XDG_RUNTIME_DIR", QByteArray(runtimeDir));
    dropOffscreenSizeHintNotices();
}

PinnedEnvironment::~PinnedEnvironment() {
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_runtimeDir, ignored);
}
