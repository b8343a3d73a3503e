#include "ToolkitTestApp.h"
#include "toolkit/TApplication.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

FakeTimeSource* timeSource = nullptr;

SeenBox describe(const QMessageBox& box) {
    SeenBox seen;
    seen.caption = box.windowTitle();
    seen.text = box.text();
    seen.icon = box.icon();
    for (QAbstractButton* button : box.buttons()) {
        seen.buttons.push_back(box.standardButton(button));
    }
    seen.defaultButton = box.standardButton(box.defaultButton());
    seen.escapeButton = box.standardButton(box.escapeButton());
    seen.modal = box.isModal() && box.isVisible();
    return seen;
}

} // namespace

FakeTimeSource& testTimeSource() {
    return *timeSource;
}

AnswerBoxes::AnswerBoxes(ModalBox::Answer answer) {
    ModalBox::setAnswer([this, answer](QMessageBox& box) {
        seen.push_back(describe(box));
        if (answer) {
            answer(box);
        } else if (QAbstractButton* ok = box.button(QMessageBox::Ok)) {
            ok->click();
        }
    });
}

AnswerBoxes::~AnswerBoxes() {
    ModalBox::setAnswer({});
}

int main(int argc, char** argv) {
    // gtest_discover_tests runs this binary at build time, where there may be no display and no
    // ctest environment: every test runs on the offscreen platform in a pinned locale.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LANG", "C.UTF-8");
    char runtimeDir[] = "/tmp/halvora-toolkit-tests-XXXXXX";
    if (::mkdtemp(runtimeDir) == nullptr) {
        return EXIT_FAILURE;
    }
    qputenv("XDG_RUNTIME_DIR", runtimeDir);

    ::testing::InitGoogleTest(&argc, argv);
    int result = EXIT_FAILURE;
    {
        FakeTimeSource source;
        timeSource = &source;
        TApplication application(argc, argv, source);
        application.setTitle(QStringLiteral("Halvora"));
        result = RUN_ALL_TESTS();
    }
    std::filesystem::remove_all(runtimeDir);
    return result;
}
