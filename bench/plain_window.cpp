// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The floor that the program's start-up, memory and wake-ups are held to: the same controls at the
// same places in plain Qt Widgets, with no toolkit layer, no D-Bus and no settings, built with the
// program's flags, the current time shown in the big font and set again every second.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

namespace {

// The parent owns the new control and deletes it, so callers use the returned pointer only to set
// it up. No layout is involved: the geometry is fixed, and resizing the window moves nothing.
template <typename Control>
Control* place(QWidget* parent, int left, int top, int width, int height) {
    auto* control = new Control(parent);
    control->setGeometry(left, top, width, height);
    return control;
}

// Children of the box count their position from its own top left corner, title included: the
// "Date" label at 5, 19 in the box at 24, 0 lands at 29, 19 in the window.
QGroupBox* box(QWidget* parent, const char* title, int left, int top, int width, int height) {
    auto* made = place<QGroupBox>(parent, left, top, width, height);
    made->setTitle(QString::fromLatin1(title));
    return made;
}

QLabel* label(QWidget* parent, const char* text, int left, int top, int width, int height) {
    auto* made = place<QLabel>(parent, left, top, width, height);
    made->setText(QString::fromLatin1(text));
    return made;
}

QPushButton* button(QWidget* parent, const char* text, int left, int top, int width, int height) {
    auto* made = place<QPushButton>(parent, left, top, width, height);
    made->setText(QString::fromLatin1(text));
    return made;
}

// Fits a box of 577 x 137: 2 + 573 and 18 + 117 leave two pixels free at the right and the bottom,
// and the top 18 are left to the title. The label's own font takes precedence over the
// application's 11 pixel one.
QLabel* bigLabel(QGroupBox* parent) {
    auto* made = place<QLabel>(parent, 2, 18, 573, 117);
    QFont big(QStringLiteral("Liberation Sans"));
    big.setPixelSize(96);
    made->setFont(big);
    made->setAlignment(Qt::AlignRight | Qt::AlignTop);
    made->setAutoFillBackground(true);
    return made;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    QApplication::setFont(font);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Plain"));
    // Just holds the outermost controls: 264 + 577 = 841 across, 144 + 137 = 281 down.
    window.resize(841, 281);

    place<QToolButton>(&window, 0, 8, 23, 73)->setCheckable(true);
    place<QToolButton>(&window, 0, 96, 23, 41)->setCheckable(true);
    place<QToolButton>(&window, 104, 152, 153, 25);
    QGroupBox* realTime = box(&window, "Real Time Off", 24, 0, 233, 81);
    label(realTime, "Date", 5, 19, 29, 16);
    label(realTime, "Time", 5, 51, 31, 16);
    place<QToolButton>(realTime, 7, 34, 29, 8);
    place<QToolButton>(realTime, 7, 66, 29, 8);
    place<QDateEdit>(realTime, 40, 16, 185, 24)->setCalendarPopup(true);
    place<QTimeEdit>(realTime, 40, 48, 185, 24)->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    QGroupBox* countdown = box(&window, "Reverse Count ", 24, 88, 233, 49);
    label(countdown, "Time", 5, 21, 31, 16);
    place<QToolButton>(countdown, 7, 36, 29, 8);
    place<QTimeEdit>(countdown, 40, 16, 185, 24)->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    button(&window, "Start", 0, 240, 81, 41);
    button(&window, "Cancel", 88, 240, 83, 41);
    QGroupBox* action = box(&window, "Action", 0, 144, 97, 89);
    auto* actions = new QButtonGroup(action);
    // The three choices start at 20, 42 and 64; the last ends at 84, inside the box's 89.
    int top = 20;
    for (const char* name : {"PowerOff", "Reboot", "LogOff"}) {
        auto* choice = place<QRadioButton>(action, 8, top, 85, 20);
        choice->setText(QString::fromLatin1(name));
        actions->addButton(choice);
        top += 22;
    }
    // The group lists its buttons in the order they were added, so this checks "PowerOff".
    actions->buttons().constFirst()->setChecked(true);
    QLabel* timeLeft = bigLabel(box(&window, "Time Left", 264, 0, 577, 137));
    timeLeft->setText(QStringLiteral("00:00:00"));
    button(&window, "Exit", 176, 240, 83, 41);
    QLabel* clock = bigLabel(box(&window, "Current Time", 264, 144, 577, 137));
    auto* closeApp = place<QCheckBox>(&window, 104, 184, 137, 17);
    closeApp->setText(QStringLiteral("Close Old APPS"));
    closeApp->setChecked(true);
    place<QLineEdit>(&window, 104, 208, 153, 24)->setText(QStringLiteral("mixmp3"));

    const auto showTime = [clock] {
        clock->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    };
    // The first timeout comes a second after the start; without this call the clock would be blank
    // until then.
    showTime();
    QTimer second;
    QObject::connect(&second, &QTimer::timeout, clock, showTime);
    // Ticks count from this start, not from the clock's full seconds: started at 12:00:00.700, the
    // label turns to 12:00:01 at about 12:00:01.700.
    second.start(1000);
    // Shows the children made so far along with the window; a control placed later would need a
    // show of its own.
    window.show();
    return application.exec();
}
