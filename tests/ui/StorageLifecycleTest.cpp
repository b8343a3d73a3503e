// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/DateTime.h"
#include "system/SystemClock.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeCountdownPorts.h"
#include "tests/support/FakeTimeSource.h"
#include "tests/support/OffscreenSizeHints.h"
#include "tests/support/PinnedEnvironment.h"
#include "tests/support/RunWithLimit.h"
#include "tests/support/StderrCapture.h"
#include "tests/ui/SettingsFile.h"
#include "toolkit/ModalBox.h"
#include "toolkit/TApplication.h"
#include "ui/TTimerForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// The settings over the program's whole life, each test with an application object of its own:
// the window is made, run and destroyed as the program does it, so that the saves at the close
// query and at the destruction both happen.
namespace {

char programName[] = "ui_storage_lifecycle_tests";
char* arguments[] = {programName, nullptr};

struct Outcome {
    std::optional<int> code; // none when the loop had to be stopped
    QStringList boxes;       // the texts of the message boxes shown, in order
};

class StorageLifecycleTest : public testing::Test {
protected:
    void TearDown() override { ModalBox::setAnswer({}); }

    QString settingsPath() const {
        return QDir(directory.path()).filePath(QStringLiteral("Halvora"));
    }

    // Runs the program: the window is created and, unless `run` is false, shown and the loop run
    // with `end` queued; then the application object goes, destroying the window.
    Outcome runProgram(const std::function<void(TTimerForm&)>& end, bool run = true) {
        Outcome outcome;
        ModalBox::setAnswer([&outcome](QMessageBox& box) {
            outcome.boxes.append(box.text());
            box.accept();
        });
        int argc = 1;
        FakeTimeSource regional;
        FakeClock clock{dateValue(2026, 5, 17) + timeValue(10, 20, 30, 0)};
        BootTimeClock elapsed;
        FakeBeep beep;
        FakePowerAction power;
        {
            TApplication application(argc, arguments, regional);
            application.setTitle(QStringLiteral("Halvora"));
            TTimerForm* form = nullptr;
            application.CreateForm(
                form,
                TimerFormPorts{clock, elapsed, beep, power,
                               [](CountdownView&) { return std::make_unique<FakeAppCloser>(); },
                               application.timeSettings(), "Halvora", directory.path()});
            if (run) {
                outcome.code = runWithLimit(
                    application, form, [&end, form] { end(*form); }, 10000);
            }
            // the window is destroyed here, with the application object
        }
        return outcome;
    }

    QTemporaryDir directory;
};

TEST_F(StorageLifecycleTest, AnUnwritableFileIsReportedAtTheCloseQueryAndAtTheDestruction) {
    const Outcome outcome = runProgram([this](TTimerForm& form) {
        ASSERT_TRUE(QDir(directory.path()).removeRecursively());
        form.ButtonCloseClick();
    });
    EXPECT_EQ(outcome.code, 0) << "the program ends";
    EXPECT_EQ(outcome.boxes,
              (QStringList{"Unable to write to Halvora.", "Unable to write to Halvora."}));
}

// The ways the session ends: a termination signal, or the session manager's save request and
// then its Die, which reaches the application as Qt's request to quit.
struct SessionEnd {
    const char* name;
    void (*end)(TTimerForm& form);
};

void terminationSignal(TTimerForm&) {
    TApplication::instance()->EndSession();
}

void saveRequestThenDie(TTimerForm& form) {
    TApplication::instance()->QueryEndSession();
    QTimer::singleShot(20, &form, [] {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    });
}

void PrintTo(const SessionEnd& end, std::ostream* out) {
    *out << end.name;
}

// The lines of standard error that report a failed save; Qt's own warnings pass by.
std::vector<std::string> saveFailureLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (line.find("Unable to write") != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

const std::vector<std::string> OneLine{"Halvora: Unable to write to Halvora."};

class SessionEndTest : public StorageLifecycleTest,
                       public testing::WithParamInterface<SessionEnd> {};

TEST_P(SessionEndTest, SavesOnceAtTheCloseQuery) {
    bool savedAtTheCloseQuery = false;
    const Outcome outcome = runProgram([this, &savedAtTheCloseQuery](TTimerForm& form) {
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [this, &savedAtTheCloseQuery] {
            savedAtTheCloseQuery = QFile::remove(settingsPath());
        });
        GetParam().end(form);
    });
    EXPECT_EQ(outcome.code, 0);
    EXPECT_TRUE(savedAtTheCloseQuery);
    EXPECT_FALSE(QFile::exists(settingsPath())) << "the destruction saved again";
    EXPECT_TRUE(outcome.boxes.isEmpty());
}

TEST_P(SessionEndTest, AnUnwritableFileOpensNoBoxAndIsReportedOnceOnStandardError) {
    const StderrCapture standardError;
    const Outcome outcome = runProgram([this](TTimerForm& form) {
        ASSERT_TRUE(QDir(directory.path()).removeRecursively());
        GetParam().end(form);
    });
    EXPECT_EQ(outcome.code, 0) << "the program ends";
    EXPECT_TRUE(outcome.boxes.isEmpty()) << "nobody is there to answer a box";
    EXPECT_EQ(saveFailureLines(standardError.text()), OneLine);
}

INSTANTIATE_TEST_SUITE_P(Ends, SessionEndTest,
                         testing::Values(SessionEnd{"TerminationSignal", terminationSignal},
                                         SessionEnd{"SaveRequestThenDie", saveRequestThenDie}),
                         [](const testing::TestParamInfo<SessionEnd>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(StorageLifecycleTest, ASessionThatGoesOnAfterTheSaveRequestShowsTheBoxesAtExitAgain) {
    const StderrCapture standardError;
    const Outcome outcome = runProgram([this](TTimerForm& form) {
        ASSERT_TRUE(QDir(directory.path()).removeRecursively());
        TApplication::instance()->QueryEndSession();
        // Another program stopped the logout; later the user leaves by Exit.
        QTimer::singleShot(20, &form, &TTimerForm::ButtonCloseClick);
    });
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(saveFailureLines(standardError.text()), OneLine);
    EXPECT_EQ(outcome.boxes,
              (QStringList{"Unable to write to Halvora.", "Unable to write to Halvora."}));
}

TEST_F(StorageLifecycleTest, AnEndWithoutACloseQuerySavesAtTheDestructionWithVisibleOne) {
    const Outcome outcome = runProgram([](TTimerForm&) { QCoreApplication::exit(0); });
    EXPECT_EQ(outcome.code, 0);
    const std::vector<SettingsSection> sections = readSettingsFile(settingsPath());
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections.front().value("Visible"), "1");
    EXPECT_EQ(sections.front().names().size(), 22);
}

TEST_F(StorageLifecycleTest, AWindowNeverShownSavesNothing) {
    const Outcome outcome = runProgram({}, false);
    EXPECT_FALSE(QFile::exists(settingsPath()));
    EXPECT_TRUE(outcome.boxes.isEmpty());
}

} // namespace

int main(int argc, char** argv) {
    const PinnedEnvironment environment;
    dropOffscreenSizeHintNotices();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
