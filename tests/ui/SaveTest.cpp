// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "profile/TIniFile.h"
#include "tests/support/SavedSettingsKeys.h"
#include "tests/ui/StoredSettingsTest.h"
#include "toolkit/ModalBox.h"
#include "toolkit/TCheckBox.h"
#include "toolkit/TEdit.h"
#include "toolkit/TGroupBox.h"
#include "toolkit/TRadioGroup.h"
#include "toolkit/TSpeedButton.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRadioButton>
#include <QRect>
#include <QStringList>
#include <QTest>
#include <memory>

namespace {

// Builds the stored form of a frame: left, top, right, bottom. Right and bottom are sums because
// QRect::right() and bottom() are one pixel less: a frame at left 100, 600 wide, is stored with
// 700, not 699.
QString normPos(const QRect& frame) {
    return QStringLiteral("%1,%2,%3,%4")
        .arg(frame.left())
        .arg(frame.top())
        .arg(frame.left() + frame.width())
        .arg(frame.top() + frame.height());
}

TEST_F(StoredSettingsTest, FirstRunCreatesTheFileWithEveryKeyInOrderAtExit) {
    createAndShow();
    // Taken while the window is still open, as the reference for both position keys.
    const QRect frame = form->frameGeometry();
    exitByButton();

    const SettingsSection saved = savedSection();
    // Compares the whole list of names, so a missing, additional or misplaced key fails here
    // before the values are looked at.
    EXPECT_EQ(saved.names(), savedSettingsKeys(forThisScreen(QString())));
    EXPECT_EQ(saved.value("FormVersion"), "0");
    EXPECT_EQ(saved.value("Flags"), "0");
    EXPECT_EQ(saved.value("ShowCmd"), "1");
    EXPECT_EQ(saved.value("PixelsPerInch"), "96");
    EXPECT_EQ(saved.value("MinMaxPos"), "-1,-1,-1,-1");
    EXPECT_EQ(saved.value(forThisScreen("NormPos")), normPos(frame));
    EXPECT_EQ(saved.value("NormPos"), normPos(frame));
    // The layout's window, 867 pixels wide, does not fit the test's screen: it opens along the
    // screen's left edge at the layout's top.
    EXPECT_EQ(frame.topLeft(), QPoint(0, 48)) << "the layout's place, within the screen";
    EXPECT_EQ(saved.value("Visible"), "0");
    EXPECT_EQ(saved.value("ActiveControl"), "ButtonClose") << "the clicked button had the focus";
    EXPECT_EQ(saved.value("CheckBoxOldApp_Checked"), "True");
    EXPECT_EQ(saved.value("AppEdit_Text"), "mixmp3");
    // The fraction is the time of day: 0.0000231481 of 86400 seconds is 2 seconds, the countdown
    // of an untouched window.
    EXPECT_EQ(saved.value("TimePickerRC_Date"), "36597.0000231481");
    EXPECT_EQ(saved.value("TimePickerRC_Time"), "36597.0000231481");
    // 17 May 2026, the test's day, at 11:20:30, one hour after the start
    EXPECT_EQ(saved.value("TimePickerRT_Date"), "36627.4725694444");
    // Day 46159 is 17 May 2026, and the fraction .5284811343 is about 12:41:00.77.
    EXPECT_EQ(saved.value("DatePicker_Date"), "46159.5284811343");
    EXPECT_EQ(saved.value("DatePicker_Checked"), "True");
    EXPECT_EQ(saved.value("RadioGroupAction_ItemIndex"), "0");
    EXPECT_EQ(saved.value("GroupBoxTL_Width"),
              QString::number(control<TGroupBox>("GroupBoxTL")->width()));
    EXPECT_EQ(saved.value("GroupBoxCurrTime_Width"),
              QString::number(control<TGroupBox>("GroupBoxCurrTime")->width()));
}

// What the user leaves in the window and finds there on the next run.
TEST_F(StoredSettingsTest, TheUsersChoicesComeBackOnTheNextRun) {
    createAndShow();
    // From the initial two seconds to five, which the second run must show.
    stepCountdownSeconds(3);
    click(control("RadioGroupAction")->findChildren<QRadioButton*>().at(2));
    auto* edit = control<TEdit>("AppEdit");
    // Selects the old title so that the typed text replaces it instead of being added to it.
    edit->selectAll();
    QTest::keyClicks(edit, "  \"mix mp3\"  ");
    // Unticking disables the edit, so this has to follow the typing: a disabled edit takes no
    // keys.
    click("CheckBoxOldApp");
    form->move(90, 40);
    form->resize(700, form->height());
    // Leaves a countdown running at exit, so that the idle title and mode checked at the end prove
    // it was not carried over.
    click("ButtonStart");
    const QRect frame = form->frameGeometry();
    exitByButton();

    const SettingsSection saved = savedSection();
    // The additional pair protects the user's own quotes: reading strips one pair, and "mix mp3"
    // comes back still quoted.
    EXPECT_EQ(saved.value("AppEdit_Text"), "\"\"mix mp3\"\"")
        << "without the blanks and inside one more pair of quotes";
    EXPECT_EQ(saved.value("CheckBoxOldApp_Checked"), "False");
    EXPECT_EQ(saved.value("RadioGroupAction_ItemIndex"), "2");
    EXPECT_EQ(saved.value("ActiveControl"), "ButtonClose");

    // Destroys the first window, so whatever the second one shows can only come from its defaults
    // or the file.
    form.reset();
    createAndShow();
    EXPECT_EQ(shownBy("TimePickerRC")->text(), "00:00:05");
    EXPECT_EQ(chosenAction(), "LogOff");
    EXPECT_EQ(control<TEdit>("AppEdit")->text(), "\"mix mp3\"");
    EXPECT_FALSE(control<TCheckBox>("CheckBoxOldApp")->isChecked());
    EXPECT_FALSE(control<TEdit>("AppEdit")->isEnabled());
    EXPECT_EQ(form->frameGeometry(), frame);
    EXPECT_EQ(focusedControl(), "ButtonClose");
    // a countdown does not survive: every run starts idle in countdown mode
    EXPECT_EQ(form->windowTitle(), "Halvora");
    EXPECT_TRUE(control<TSpeedButton>("SpeedButtonRC")->Down());
}

TEST_F(StoredSettingsTest, AnEmptyTitleIsSavedAsAnEmptyValueAndComesBackEmpty) {
    createAndShow();
    control<TEdit>("AppEdit")->clear();
    exitByButton();
    const SettingsSection saved = savedSection();
    // The key has to be there even without a value: an absent one would leave the default title
    // "mixmp3" on the next run.
    EXPECT_TRUE(saved.names().contains("AppEdit_Text"));
    EXPECT_EQ(saved.value("AppEdit_Text"), "");

    form.reset();
    createAndShow();
    EXPECT_EQ(control<TEdit>("AppEdit")->text(), "");
}

TEST_F(StoredSettingsTest, ALineBreakInTheTitleAddsNoKeyToTheFile) {
    createAndShow();
    // Written out raw, the second line would read as another ActiveControl key and the third as
    // the start of a new section.
    control<TEdit>("AppEdit")->setText("vlc\nActiveControl=DatePicker\n[Other]");
    exitByButton();
    const std::vector<SettingsSection> sections = readSettingsFile(settingsPath());
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections.front().names().count("ActiveControl"), 1);
    EXPECT_EQ(sections.front().value("ActiveControl"), "ButtonClose");
}

// A file written on another screen: its keys stay, and the pair for this screen is added.
TEST_F(StoredSettingsTest, ASaveKeepsThePositionsOfOtherScreensAndAddsThisOne) {
    // No key matches this screen, so the window opens from the plain NormPos: left 150, top 60 and
    // right 750.
    writeSection({{"MinMaxPos(1920x1080)", "-1,-1,-1,-1"},
                  {"NormPos(1920x1080)", "1500,900,2300,1200"},
                  {"NormPos", "150,60,750,300"}});
    createAndShow();
    exitByButton();
    const SettingsSection saved = savedSection();
    EXPECT_EQ(saved.value("NormPos(1920x1080)"), "1500,900,2300,1200");
    EXPECT_EQ(saved.value("MinMaxPos(1920x1080)"), "-1,-1,-1,-1");
    // The bottom is left out of the comparison because the resize rule sets the height, whatever
    // the stored 300 says.
    EXPECT_TRUE(saved.value(forThisScreen("NormPos")).startsWith("150,60,750,"));
    EXPECT_EQ(saved.value(forThisScreen("NormPos")), saved.value("NormPos"));
}

TEST_F(StoredSettingsTest, AFileOfALaterVersionIsWrittenAfreshInFullAtExit) {
    // Version -1 keeps the window from reading the file, but the save must still replace the stale
    // action and leave the unknown key alone.
    writeSection({{"FormVersion", "-1"}, {"RadioGroupAction_ItemIndex", "2"}, {"Extra", "kept"}});
    createAndShow();
    EXPECT_EQ(chosenAction(), "PowerOff") << "nothing was restored";
    exitByButton();
    const SettingsSection saved = savedSection();
    EXPECT_EQ(saved.value("FormVersion"), "0");
    EXPECT_EQ(saved.value("RadioGroupAction_ItemIndex"), "0");
    EXPECT_EQ(saved.value("Extra"), "kept") << "a key that no save writes stays";
    // The 22 keys that a save writes, and Extra.
    EXPECT_EQ(saved.names().size(), 23);
}

TEST_F(StoredSettingsTest, AnUnwritableFileIsReportedAtTheCloseQueryAndTheWindowStillCloses) {
    createAndShow();
    QStringList shown;
    // Answers the message box in the user's place, since a modal box would otherwise block the
    // test. It records title and text, joined by a bar, and accepts.
    ModalBox::setAnswer([&shown](QMessageBox& box) {
        shown.append(box.windowTitle() + u'|' + box.text());
        box.accept();
    });
    // The directory is gone: the file cannot be written.
    ASSERT_TRUE(QDir(settingsDirectory.path()).removeRecursively());
    exitByButton();
    // Comparing the whole list also proves that the failure is reported exactly once.
    EXPECT_EQ(shown, QStringList{"Halvora|Unable to write to Halvora."});
    EXPECT_FALSE(QFile::exists(settingsPath()));
}

// A file just under the reading limit, which the save would grow past: the next start would read
// none of it. The save fails as for an unwritable file, and the file stays as it was.
TEST_F(StoredSettingsTest, ASaveThatWouldPassTheReadingLimitIsRefusedAndLeavesTheFile) {
    const QByteArray head = "[TTimerForm]\nRadioGroupAction_ItemIndex=2\nExtra=";
    const QByteArray old = head + QByteArray(TIniFile::MaxFileSize - head.size() - 65, 'x') + '\n';
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    file.close();
    createAndShow();
    ASSERT_EQ(chosenAction(), "LogOff") << "the file was read";
    QStringList shown;
    ModalBox::setAnswer([&shown](QMessageBox& box) {
        shown.append(box.windowTitle() + u'|' + box.text());
        box.accept();
    });
    exitByButton();
    EXPECT_EQ(shown, QStringList{"Halvora|Unable to write to Halvora."});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
}

// Two windows that share the file, closed one after the other: the last one closed wins.
class ClosingOrderTest : public StoredSettingsTest, public testing::WithParamInterface<bool> {};

// Both windows are open before either closes, so neither can pick up the other's choice from the
// file. They get different actions, 1 and 2, and the saved number tells which window wrote last.
TEST_P(ClosingOrderTest, TheFileHoldsTheValuesOfTheWindowClosedLast) {
    createAndShow();
    std::unique_ptr<TTimerForm> other = std::make_unique<TTimerForm>(ports());
    other->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(other.get()));
    form->RadioGroupAction->setItemIndex(1);
    other->RadioGroupAction->setItemIndex(2);
    const bool otherLast = GetParam();
    (otherLast ? form : other)->Close();
    (otherLast ? other : form)->Close();
    EXPECT_EQ(savedSection().value("RadioGroupAction_ItemIndex"), otherLast ? "2" : "1");
}

// With true, the first window writes 1 and the second then overwrites it with 2; with false the
// order is reversed and 1 remains.
INSTANTIATE_TEST_SUITE_P(Order, ClosingOrderTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "SecondClosedLast" : "FirstClosedLast";
                         });

} // namespace
