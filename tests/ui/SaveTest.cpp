#include "StoredSettingsTest.h"
#include "toolkit/ModalBox.h"
#include "toolkit/TEdit.h"
#include "toolkit/TGroupBox.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRect>
#include <QStringList>
#include <QTest>

namespace {

QString normPos(const QRect& frame) {
    return QStringLiteral("%1,%2,%3,%4")
        .arg(frame.left())
        .arg(frame.top())
        .arg(frame.left() + frame.width())
        .arg(frame.top() + frame.height());
}

TEST_F(StoredSettingsTest, FirstRunCreatesTheFileWithEveryKeyInOrderAtExit) {
    createAndShow();
    const QRect frame = form->frameGeometry();
    exitByButton();

    const SettingsSection saved = savedSection();
    EXPECT_EQ(saved.names(), (QStringList{"FormVersion",
                                          "Flags",
                                          "ShowCmd",
                                          "PixelsPerInch",
                                          forThisScreen("MinMaxPos"),
                                          "MinMaxPos",
                                          forThisScreen("NormPos"),
                                          "NormPos",
                                          "Visible",
                                          "ActiveControl",
                                          "CheckBoxOldApp_Checked",
                                          "AppEdit_Text",
                                          "TimePickerRC_Date",
                                          "TimePickerRC_Time",
                                          "TimePickerRT_Date",
                                          "TimePickerRT_Time",
                                          "DatePicker_Date",
                                          "DatePicker_Time",
                                          "DatePicker_Checked",
                                          "RadioGroupAction_ItemIndex",
                                          "GroupBoxTL_Width",
                                          "GroupBoxCurrTime_Width"}));
    EXPECT_EQ(saved.value("FormVersion"), "0");
    EXPECT_EQ(saved.value("Flags"), "0");
    EXPECT_EQ(saved.value("ShowCmd"), "1");
    EXPECT_EQ(saved.value("PixelsPerInch"), "96");
    EXPECT_EQ(saved.value("MinMaxPos"), "-1,-1,-1,-1");
    EXPECT_EQ(saved.value(forThisScreen("NormPos")), normPos(frame));
    EXPECT_EQ(saved.value("NormPos"), normPos(frame));
    EXPECT_EQ(frame.topLeft(), QPoint(277, 48)) << "the layout's place";
    EXPECT_EQ(saved.value("Visible"), "0");
    EXPECT_EQ(saved.value("ActiveControl"), "ButtonClose") << "the clicked button had the focus";
    EXPECT_EQ(saved.value("CheckBoxOldApp_Checked"), "True");
    EXPECT_EQ(saved.value("AppEdit_Text"), "mixmp3");
    EXPECT_EQ(saved.value("TimePickerRC_Date"), "36597.0000231481");
    EXPECT_EQ(saved.value("TimePickerRC_Time"), "36597.0000231481");
    // 17 May 2026, the test's day, at 11:20:30, one hour after the start
    EXPECT_EQ(saved.value("TimePickerRT_Date"), "36627.4725694444");
    EXPECT_EQ(saved.value("DatePicker_Date"), "46159.5284811343");
    EXPECT_EQ(saved.value("DatePicker_Checked"), "True");
    EXPECT_EQ(saved.value("RadioGroupAction_ItemIndex"), "0");
    EXPECT_EQ(saved.value("GroupBoxTL_Width"),
              QString::number(control<TGroupBox>("GroupBoxTL")->width()));
    EXPECT_EQ(saved.value("GroupBoxCurrTime_Width"),
              QString::number(control<TGroupBox>("GroupBoxCurrTime")->width()));
}

} // namespace
