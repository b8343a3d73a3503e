// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The profile text under arbitrary files and writes. Beyond the sanitizers' findings, a broken rule
// aborts: an untouched text comes back byte for byte, a written value is the value read, a write
// changes no other key, and the written text reads the same once saved and read again.

#include "profile/ProfileText.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <string>

namespace {

// Names as the program writes them, some in two letter cases, which are the same name.
const std::array<QString, 4> Sections = {QStringLiteral("TTimerForm"), QStringLiteral("ttimerform"),
                                         QStringLiteral("Other"), QString()};
const std::array<QString, 6> Keys = {QStringLiteral("FormVersion"), QStringLiteral("FORMVERSION"),
                                     QStringLiteral("Äpfel"),       QStringLiteral("äPFEL"),
                                     QStringLiteral("k"),           QString()};

// A few writes reach every way a write can go; more would only slow the search.
constexpr int MaxWrites = 4;

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool same(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// What a read gives for a written value, by the rules stated plainly once more.
QString readBack(const QString& written) {
    QString value = written;
    value.replace(u'\r', u' ').replace(u'\n', u' ');
    while (!value.isEmpty() && value.front().unicode() <= u' ') {
        value.remove(0, 1);
    }
    while (!value.isEmpty() && value.back().unicode() <= u' ') {
        value.chop(1);
    }
    if (value.size() >= 2 && (value.startsWith(u'"') || value.startsWith(u'\'')) &&
        value.back() == value.front()) {
        value = value.mid(1, value.size() - 2);
    }
    if (value.size() > ProfileText::MaxValueLength) {
        value.truncate(ProfileText::MaxValueLength);
        if (value.back().isHighSurrogate()) {
            value.chop(1);
        }
    }
    return value;
}

using Values = std::array<std::array<std::optional<QString>, Keys.size()>, Sections.size()>;

Values allValues(const ProfileText& text) {
    Values values;
    for (std::size_t s = 0; s < Sections.size(); ++s) {
        for (std::size_t k = 0; k < Keys.size(); ++k) {
            values[s][k] = text.value(Sections[s], Keys[k]);
            check(!values[s][k] || values[s][k]->size() <= ProfileText::MaxValueLength);
        }
    }
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::vector<char> file =
        input.ConsumeBytes<char>(input.ConsumeIntegralInRange<std::size_t>(0, size));
    const QByteArray original(file.data(), static_cast<qsizetype>(file.size()));

    ProfileText text(original);
    check(text.toUtf8() ==
          (original.isEmpty() || original.endsWith('\n') ? original : original + '\n'));
    Values values = allValues(text);

    for (int i = 0; i < MaxWrites && input.remaining_bytes() > 0; ++i) {
        const std::size_t s = input.ConsumeIntegralInRange<std::size_t>(0, Sections.size() - 1);
        const std::size_t k = input.ConsumeIntegralInRange<std::size_t>(0, Keys.size() - 1);
        const std::string written = input.ConsumeRandomLengthString();
        const QString value =
            QString::fromUtf8(written.data(), static_cast<qsizetype>(written.size()));

        text.setValue(Sections[s], Keys[k], value);

        const Values after = allValues(text);
        for (std::size_t s2 = 0; s2 < Sections.size(); ++s2) {
            for (std::size_t k2 = 0; k2 < Keys.size(); ++k2) {
                if (same(Sections[s2], Sections[s]) && same(Keys[k2], Keys[k])) {
                    check(after[s2][k2] == readBack(value));
                } else {
                    check(after[s2][k2] == values[s2][k2]);
                }
            }
        }
        values = after;
    }

    const ProfileText saved(text.toUtf8());
    check(saved.toUtf8() == text.toUtf8());
    check(allValues(saved) == values);
    return 0;
}
