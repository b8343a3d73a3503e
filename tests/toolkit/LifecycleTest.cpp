// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/TerminationSignals.h"
#include "tests/support/FakeTimeSource.h"
#include "tests/support/PinnedEnvironment.h"
#include "tests/support/RunWithLimit.h"
#include "toolkit/TApplication.h"
#include "toolkit/TForm.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>

// The whole life of the program, each test with an application object of its own: running, the
// ways it ends, and the destruction of the main form after the loop.
namespace {

char programName[] = "toolkit_lifecycle_tests";
char* arguments[] = {programName, nullptr};

struct Record {
    int closeQueries = 0;
    int destroys = 0;
    bool visibleWhenLoopEnded = false;
    // Empty until OnDestroy runs, so a comparison with false fails for a form that was not
    // destroyed as well as for one still showing.
    std::optional<bool> visibleAtDestroy;
};

class Form : public TForm {
public:
    explicit Form(Record& record) {
        resize(300, 200);
        OnCloseQuery = [&record](bool&) {
            ++record.closeQueries;
        };
        OnDestroy = [this, &record] {
            ++record.destroys;
            record.visibleAtDestroy = isVisible();
        };
    }
};

// Runs one program whose loop gets `end` queued; returns what Run returned, or nothing when the
// loop had to be stopped after five seconds.
std::optional<int> runProgram(Record& record, const std::function<void(Form&)>& end) {
    // The source and argc stand outside the inner block because they must outlive the application
    // object; Qt requires argc and argv to stay valid that long.
    FakeTimeSource source;
    int argc = 1;
    std::optional<int> result;
    {
        TApplication application(argc, arguments, source);
        application.setTitle(QStringLiteral("Halvora"));
        Form* form = nullptr;
        application.CreateForm(form, record);
        // Declared after the application, so it is destroyed before the object its signal is
        // connected to.
        TerminationSignals termination;
        QObject::connect(&termination, &TerminationSignals::terminationRequested, &application,
                         &TApplication::EndSession);
        QObject::connect(&application, &QCoreApplication::aboutToQuit, form,
                         [&record, form] { record.visibleWhenLoopEnded = form->isVisible(); });
        result = runWithLimit(
            application, form, [&end, form] { end(*form); }, 5000);
        EXPECT_EQ(record.destroys, 0) << "the form lives until the application object goes";
    }
    return result;
}

TEST(LifecycleTest, ExitRunsTheCloseQueryEndsTheLoopAndThenDestroysTheHiddenForm) {
    Record record;
    EXPECT_EQ(runProgram(record, [](Form& form) { form.Close(); }), 0);
    EXPECT_EQ(record.closeQueries, 1);
    EXPECT_TRUE(record.visibleWhenLoopEnded);
    EXPECT_EQ(record.destroys, 1);
    EXPECT_EQ(record.visibleAtDestroy, false);
}

// Alt+F4 pressed twice, or held on a loaded machine: the window manager's second close request
// reaches the program before its loop has ended.
TEST(LifecycleTest, ASecondCloseRequestBeforeTheLoopEndsRunsNoSecondCloseQuery) {
    Record record;
    EXPECT_EQ(runProgram(record,
                         [](Form& form) {
                             form.windowHandle()->close();
                             form.windowHandle()->close();
                         }),
              0);
    EXPECT_EQ(record.closeQueries, 1);
    EXPECT_EQ(record.destroys, 1);
}

TEST(LifecycleTest, TerminationSignalRunsTheCloseQueryAndTheProgramEndsWithCodeZero) {
    Record record;
    // raise() returns after the signal has been handled. Without the watcher in runProgram, the
    // default action of SIGTERM would end the whole test process.
    EXPECT_EQ(runProgram(record, [](Form&) { std::raise(SIGTERM); }), 0);
    EXPECT_EQ(record.closeQueries, 1);
    EXPECT_EQ(record.destroys, 1);
}

// The session manager's Die reaches the application as Qt's request to quit.
void sessionManagerSaysDie() {
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
}

TEST(LifecycleTest, TheSaveRequestRunsTheCloseQueryAndTheProgramRunsOnUntilDie) {
    Record record;
    bool runningAfterTheAnswer = false;
    EXPECT_EQ(runProgram(record,
                         [&runningAfterTheAnswer](Form& form) {
                             EXPECT_TRUE(TApplication::instance()->QueryEndSession());
                             // If the loop ended on the answer, this timer would not fire and the
                             // flag would stay false.
                             QTimer::singleShot(50, &form, [&runningAfterTheAnswer] {
                                 runningAfterTheAnswer = true;
                                 sessionManagerSaysDie();
                             });
                         }),
              0);
    EXPECT_TRUE(runningAfterTheAnswer) << "the program left before the session manager said so";
    EXPECT_EQ(record.closeQueries, 1) << "Die runs no second close query";
    EXPECT_EQ(record.destroys, 1);
}

TEST(LifecycleTest, DieWithoutASaveRequestEndsTheProgramWithoutACloseQuery) {
    Record record;
    EXPECT_EQ(runProgram(record, [](Form&) { sessionManagerSaysDie(); }), 0);
    EXPECT_EQ(record.closeQueries, 0);
    EXPECT_EQ(record.destroys, 1);
}

} // namespace

int main(int argc, char** argv) {
    // A named object, so that it lasts until RUN_ALL_TESTS returns. It comes first because the
    // tests create their application objects later and Qt reads the variables then.
    const PinnedEnvironment environment;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
