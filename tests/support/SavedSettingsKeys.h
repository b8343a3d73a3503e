// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// The keys of the twelve stored control values, in the order in which a save writes them; the
// last part of each names the kind of its value (Checked a Boolean, Text a text, Date and Time a
// date-time value, ItemIndex and Width an integer).
inline QStringList storedValueKeys() {
    return {QStringLiteral("CheckBoxOldApp_Checked"), QStringLiteral("AppEdit_Text"),
            QStringLiteral("TimePickerRC_Date"),      QStringLiteral("TimePickerRC_Time"),
            QStringLiteral("TimePickerRT_Date"),      QStringLiteral("TimePickerRT_Time"),
            QStringLiteral("DatePicker_Date"),        QStringLiteral("DatePicker_Time"),
            QStringLiteral("DatePicker_Checked"),     QStringLiteral("RadioGroupAction_ItemIndex"),
            QStringLiteral("GroupBoxTL_Width"),       QStringLiteral("GroupBoxCurrTime_Width")};
}

// The keys that a save of the main window's settings writes, in the order it writes them, with the
// screen suffix of the screen it was saved on, such as "(1024x768)".
inline QStringList savedSettingsKeys(const QString& screenSuffix) {
    return QStringList{QStringLiteral("FormVersion"),
                       QStringLiteral("Flags"),
                       QStringLiteral("ShowCmd"),
                       QStringLiteral("PixelsPerInch"),
                       QStringLiteral("MinMaxPos") + screenSuffix,
                       QStringLiteral("MinMaxPos"),
                       QStringLiteral("NormPos") + screenSuffix,
                       QStringLiteral("NormPos"),
                       QStringLiteral("Visible"),
                       QStringLiteral("ActiveControl")} +
           storedValueKeys();
}
