// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/ui/StoredSettingsTest.h"

#include "toolkit/TGroupBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QRadioButton>
#include <QTest>

// Carries settings through a file and a real window: a section is written, the window restores it,
// and the helpers read the result from the widgets or, after an exit, from the file. Unlike the
// base fixture, the setup makes no window, so that the file can be written first. The test itself
// must then create and show the window before it calls a helper that clicks or looks up a control,
// since these go through the form.
void StoredSettingsTest::SetUp() {
    failOnUnexpectedBoxes();
}

QString StoredSettingsTest::settingsPath() const {
    return QDir(settingsDirectory.path()).filePath(QStringLiteral("Halvora"));
}

void StoredSettingsTest::writeSection(const SettingsKeys& keys) const {
    SettingsKeys written;
    // Copies, not references, because the key may be rewritten while the caller's list stays as it
    // is.
    for (auto [key, value] : keys) {
        if (key.endsWith(ThisScreen)) {
            key = forThisScreen(key.chopped(ThisScreen.size()));
        }
        written.emplace_back(key, value);
    }
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_TRUE(writeSettingsFile(settingsPath(), {{QStringLiteral("TTimerForm"), written}}));
}

SettingsSection StoredSettingsTest::savedSection() const {
    const std::vector<SettingsSection> sections = readSettingsFile(settingsPath());
    // EXPECT, since googletest's ASSERT macros need a function returning void. The empty section
    // returned below keeps front() off an empty vector.
    EXPECT_EQ(sections.size(), 1u) << "one section";
    if (sections.empty()) {
        return {};
    }
    EXPECT_EQ(sections.front().name, "TTimerForm");
    return sections.front();
}

void StoredSettingsTest::exitByButton() const {
    click("ButtonClose");
    EXPECT_FALSE(form->isVisible()) << "the window closed";
}

QString StoredSettingsTest::chosenAction() const {
    for (const QRadioButton* item : control("RadioGroupAction")->findChildren<QRadioButton*>()) {
        if (item->isChecked()) {
            return item->text();
        }
    }
    return QStringLiteral("none");
}

bool StoredSettingsTest::datePickerTicked() const {
    return control("DatePicker")->findChild<QCheckBox*>()->isChecked();
}

// Each named ancestor overwrites the one found before, so the last one below the form wins: focus
// in an inner field of DatePicker gives "DatePicker", even inside a group box.
QString StoredSettingsTest::focusedControl() const {
    // The outermost named control around the focused widget, group boxes aside.
    QString name;
    for (const QWidget* widget = QApplication::focusWidget();
         widget != nullptr && widget != form.get(); widget = widget->parentWidget()) {
        if (!widget->objectName().isEmpty() && qobject_cast<const TGroupBox*>(widget) == nullptr) {
            name = widget->objectName();
        }
    }
    return name;
}

// Punctuation is spelled out so that cases stay distinct, as test names must be: "1.5" gives
// 1_point_5 and "1,5" gives 1_comma_5. A key Left with value -5 becomes Left_minus5.
std::string nameOfKeys(const SettingsKeys& keys) {
    std::string name;
    for (const auto& [key, value] : keys) {
        const QString part = key + u'_' + (value.isEmpty() ? QStringLiteral("empty") : value);
        for (const QChar c : part) {
            const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                               (c >= u'0' && c <= u'9') || c == u'_';
            if (plain) {
                name += static_cast<char>(c.unicode());
            } else if (c == u'.') {
                name += "_point_";
            } else if (c == u',') {
                name += "_comma_";
            } else if (c == u'-') {
                name += "minus";
            } else if (c == u'$') {
                name += "dollar";
            } else if (c == u'"' || c == u'\'') {
                name += "_quote_";
            } else {
                name += '_';
            }
        }
        name += "__";
    }
    // Drops the separator "__" after the last pair.
    return name.empty() ? "NoKeys" : name.substr(0, name.size() - 2);
}
