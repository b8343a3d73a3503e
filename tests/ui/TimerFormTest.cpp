// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/ui/TimerFormTest.h"

#include "toolkit/ModalBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QWindow>

// Drives a real timer window through fake ports and simulated input. The box handler is installed
// first, then the window is built from the ports, shown, and waited for until it is exposed and
// active; only then can clicks and keys reach it and the application report a focused widget.
// Lookups go by object name, and mouse positions are mapped from a control to the window.
TDateTime testStart() {
    return dateValue(2026, 5, 17) + timeValue(10, 20, 30, 0);
}

void TimerFormTest::SetUp() {
    failOnUnexpectedBoxes();
    createAndShow();
}

void TimerFormTest::failOnUnexpectedBoxes() {
    // A box that a test does not expect (an error display, say) fails the test instead of waiting
    // for a user.
    ModalBox::setAnswer([](QMessageBox& box) {
        ADD_FAILURE() << "unexpected box: " << box.text().toStdString();
        box.reject();
    });
}

void TimerFormTest::createAndShow() {
    createWindow();
    showWindow();
}

void TimerFormTest::createWindow() {
    // Filled before ports() passes it on to the window.
    settings = TimeSettings::from(twentyFourHourItems());
    form = std::make_unique<TTimerForm>(ports());
}

void TimerFormTest::showWindow() {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

void TimerFormTest::TearDown() {
    ModalBox::setAnswer({});
    // Destroyed here and not left to the destructor: members of a derived fixture, such as the
    // clock in MovedClockTest, are destroyed before this class's form, which would outlive them.
    form.reset();
}

TimerFormPorts TimerFormTest::ports() {
    return TimerFormPorts{clock,
                          elapsed,
                          beep,
                          power,
                          [this](CountdownView&) {
                              auto made = std::make_unique<FakeAppCloser>();
                              // Only an observer: null until the window calls this factory, and
                              // valid only as long as the closer that the window receives.
                              closer = made.get();
                              return made;
                          },
                          settings,
                          "Halvora",
                          settingsDirectory.path()};
}

QDateTimeEdit* TimerFormTest::shownBy(const char* picker) const {
    auto* edit = qobject_cast<QDateTimeEdit*>(control(picker)->focusProxy());
    EXPECT_NE(edit, nullptr) << picker;
    return edit;
}

void TimerFormTest::click(const char* name) const {
    click(control(name));
}

void TimerFormTest::click(const QWidget* target) const {
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {},
                      target->mapTo(form.get(), target->rect().center()));
}

void TimerFormTest::moveOver(const char* name) const {
    const QWidget* target = control(name);
    moveTo(target->mapTo(form.get(), target->rect().center()));
}

void TimerFormTest::moveTo(QPoint windowPoint) const {
    QTest::mouseMove(form->windowHandle(), windowPoint);
}

void TimerFormTest::stepCountdownSeconds(int steps) const {
    click("TimePickerRC");
    QWidget* field = QApplication::focusWidget();
    // Proves that the click reached the editor before keys are sent. End then selects the last
    // section, so that Up changes the seconds and not the hours.
    ASSERT_EQ(field, shownBy("TimePickerRC"));
    QTest::keyClick(field, Qt::Key_End);
    for (int step = 0; step < steps; ++step) {
        QTest::keyClick(field, Qt::Key_Up);
    }
}
