#pragma once

#include <QString>
#include <QStringList>

// The keys that a save of the main window's settings writes, in the order it writes them, with the
// screen suffix of the screen it was saved on, such as "(1024x768)".
inline QStringList savedSettingsKeys(const QString& screenSuffix) {
    return {QStringLiteral("FormVersion"),
            QStringLiteral("Flags"),
            QStringLiteral("ShowCmd"),
            QStringLiteral("PixelsPerInch"),
            QStringLiteral("MinMaxPos") + screenSuffix,
            QStringLiteral("MinMaxPos"),
            QStringLiteral("NormPos") + screenSuffix,
            QStringLiteral("NormPos"),
            QStringLiteral("Visible"),
            QStringLiteral("ActiveControl"),
            QStringLiteral("CheckBoxOldApp_Checked"),
            QStringLiteral("AppEdit_Text"),
            QStringLiteral("TimePickerRC_Date"),
            QStringLiteral("TimePickerRC_Time"),
            QStringLiteral("TimePickerRT_Date"),
            QStringLiteral("TimePickerRT_Time"),
            QStringLiteral("DatePicker_Date"),
            QStringLiteral("DatePicker_Time"),
            QStringLiteral("DatePicker_Checked"),
            QStringLiteral("RadioGroupAction_ItemIndex"),
            QStringLiteral("GroupBoxTL_Width"),
            QStringLiteral("GroupBoxCurrTime_Width")};
}
