// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/OffscreenSizeHints.h"
#include "tests/support/PinnedEnvironment.h"
#include "tests/toolkit/ToolkitTestApp.h"
#include "toolkit/TApplication.h"

#include <QAbstractButton>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Builds the process that the toolkit tests share: the environment is pinned before the
// application exists and restored after it is gone, and the time source outlives the application
// that reads it. This pointer lends main's local source to testTimeSource(), which may be called
// only once main has set it.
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
        // Recorded before the answer, since a click closes the box and modal would then read
        // false.
        seen.push_back(describe(box));
        if (answer) {
            answer(box);
        } else if (QAbstractButton* ok = box.button(QMessageBox::Ok)) {
            ok->click();
        }
    });
}

AnswerBoxes::~AnswerBoxes() {
    // The installed answer captures this object, so it must go before seen does.
    ModalBox::setAnswer({});
}

int main(int argc, char** argv) {
    const PinnedEnvironment environment;
    dropOffscreenSizeHintNotices();
    ::testing::InitGoogleTest(&argc, argv);
    FakeTimeSource source;
    timeSource = &source;
    TApplication application(argc, argv, source);
    application.setTitle(QStringLiteral("Halvora"));
    return RUN_ALL_TESTS();
}
