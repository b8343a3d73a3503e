#include "TimerFormTest.h"
#include "support/OffscreenSizeHints.h"
#include "toolkit/TApplication.h"

#include <QByteArray>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

int main(int argc, char** argv) {
    // gtest_discover_tests runs this binary at build time, without the ctest environment: the
    // window always lives on the offscreen platform, in a pinned locale, with a runtime directory
    // of its own.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LANG", "C.UTF-8");
    char runtimeDir[] = "/tmp/halvora-ui-tests-XXXXXX";
    if (::mkdtemp(runtimeDir) == nullptr) {
        return EXIT_FAILURE;
    }
    qputenv("XDG_RUNTIME_DIR", runtimeDir);
    dropOffscreenSizeHintNotices();

    ::testing::InitGoogleTest(&argc, argv);
    int result = EXIT_FAILURE;
    {
        TwentyFourHourClock timeSource;
        TApplication application(argc, argv, timeSource);
        application.setTitle(QStringLiteral("Halvora"));
        result = RUN_ALL_TESTS();
    }
    std::filesystem::remove_all(runtimeDir);
    return result;
}
