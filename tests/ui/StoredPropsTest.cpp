// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/ui/SettingsFile.h"
#include "toolkit/ModalBox.h"
#include "toolkit/TCheckBox.h"
#include "toolkit/TEdit.h"
#include "toolkit/TForm.h"
#include "ui/TFormStorage.h"

#include <QDir>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// StoredProps resolved by name on a small window of its own: which entries end up as keys.
struct EntriesCase {
    // Ends up in the test's name, where googletest takes only letters, digits and underscores and
    // refuses duplicates.
    const char* name;
    QStringList entries;
    // Expected keys in file order: component and property in their declared spelling, joined by an
    // underscore, so "checkboxoldapp . CHECKED" is stored as CheckBoxOldApp_Checked.
    QStringList keys;

    friend void PrintTo(const EntriesCase& c, std::ostream* os) { *os << c.name; }
};

class StoredPropsTest : public testing::TestWithParam<EntriesCase> {};

// Saves by showing and closing a window, then compares the keys that follow the window's own with
// the expected ones. An entry that resolves to nothing must be passed over quietly: a message box
// fails the test.
TEST_P(StoredPropsTest, OnlyEntriesNamingAPropertyOfTheWindowsOwnComponentsAreStored) {
    ModalBox::setAnswer([](QMessageBox& box) {
        ADD_FAILURE() << "unexpected box: " << box.text().toStdString();
        box.reject();
    });
    QTemporaryDir directory;
    TForm outside;
    auto* foreign = new TCheckBox(&outside);
    // Alive while the other window saves, so "Outside.Checked" names a real component, yet one
    // that the form under test must not find.
    foreign->setObjectName(QStringLiteral("Outside"));
    {
        // The form's scope ends before the file is read, so the result also covers whatever its
        // destruction writes.
        TForm form;
        auto* box = new TCheckBox(&form);
        box->setObjectName(QStringLiteral("CheckBoxOldApp"));
        auto* edit = new TEdit(&form);
        edit->setObjectName(QStringLiteral("AppEdit"));
        auto* storage = new TFormStorage(form, directory.path());
        storage->setIniFileName(QStringLiteral("Halvora"));
        storage->setStoredProps(GetParam().entries);
        storage->Loaded();
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.Close();
    }
    ModalBox::setAnswer({});
    const std::vector<SettingsSection> sections =
        readSettingsFile(QDir(directory.path()).filePath(QStringLiteral("Halvora")));
    // Asserted, because front() on an empty vector is undefined. The section must be there even in
    // the cases that expect no stored keys.
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections.front().name, "TForm") << "named after the window's class";
    // the stored values follow the placement keys and the focused control
    QStringList stored = sections.front().names();
    // indexOf gives -1 for a missing key, so the larger index is the last of the window's own keys
    // present. With Visible at 9 and no ActiveControl, max(9, -1) is 9 and the first ten names go;
    // with neither, nothing is erased.
    const qsizetype last = std::max(stored.indexOf("Visible"), stored.indexOf("ActiveControl"));
    stored.erase(stored.begin(), stored.begin() + last + 1);
    EXPECT_EQ(stored, GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, StoredPropsTest,
    testing::Values(
        EntriesCase{"InListOrder",
                    {"AppEdit.Text", "CheckBoxOldApp.Checked"},
                    {"AppEdit_Text", "CheckBoxOldApp_Checked"}},
        EntriesCase{"NamesTrimmedAndInAnyLetterCase",
                    {"  checkboxoldapp . CHECKED  "},
                    {"CheckBoxOldApp_Checked"}},
        EntriesCase{"SplitAtTheFirstPoint", {"AppEdit.Text.More"}, {}},
        EntriesCase{"WithoutAPointOrWithAnEmptyHalf",
                    {"AppEdit", ".Text", "AppEdit.", " . ", "AppEdit.Text"},
                    {"AppEdit_Text"}},
        EntriesCase{"NoSuchComponent", {"NoSuch.Checked", "AppEdit.Text"}, {"AppEdit_Text"}},
        EntriesCase{"AComponentOfAnotherWindow", {"Outside.Checked"}, {}},
        EntriesCase{"NoSuchProperty", {"CheckBoxOldApp.Colour", "AppEdit.Text"}, {"AppEdit_Text"}},
        EntriesCase{"APropertyThatCannotBeWritten", {"AppEdit.acceptableInput"}, {}}),
    [](const testing::TestParamInfo<EntriesCase>& info) { return std::string(info.param.name); });

} // namespace
