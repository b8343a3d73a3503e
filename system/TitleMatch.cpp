// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/TitleMatch.h"

#include <cwctype>
#include <langinfo.h>

namespace {

// Stands for a byte that starts no valid UTF-8 sequence: above the last code point, so that no
// valid text decodes to it.
constexpr char32_t InvalidByteBase = 0x110000;

// Reads the character that starts at `i` and moves `i` past it.
char32_t nextCharacter(std::string_view text, std::size_t& i) {
    const auto byte = [text](std::size_t k) {
        return static_cast<unsigned char>(text[k]);
    };
    const unsigned char lead = byte(i);
    std::size_t length = 1;
    char32_t character = lead;
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        character = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        character = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        character = lead & 0x07;
        smallest = 0x10000;
    } else if (lead >= 0x80) {
        ++i;
        return InvalidByteBase + lead;
    }
    if (i + length > text.size()) {
        ++i;
        return InvalidByteBase + lead;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return InvalidByteBase + lead;
        }
        character = (character << 6) | (byte(i + k) & 0x3F);
    }
    // overlong forms, UTF-16 surrogates and values past the last code point are not characters
    if (character < smallest || character > 0x10FFFF ||
        (character >= 0xD800 && character <= 0xDFFF)) {
        ++i;
        return InvalidByteBase + lead;
    }
    i += length;
    return character;
}

char32_t lowerCharacter(char32_t character, locale_t locale) {
    return character < InvalidByteBase
               ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(character), locale))
               : character;
}

locale_t userCharacterLocale() {
    if (locale_t user = newlocale(LC_CTYPE_MASK, "", nullptr)) {
        if (std::string_view(nl_langinfo_l(CODESET, user)) == "UTF-8")
            return user;
        freelocale(user);
    }
    if (locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr))
        return utf8;
    // glibc's C locale is built in: asking for it cannot fail
    return newlocale(LC_CTYPE_MASK, "C", nullptr);
}

} // namespace

TitleMatch::TitleMatch(std::string_view fragment)
    : m_locale(userCharacterLocale())
    , m_fragment(lowerCase(fragment, std::string_view::npos)) {}

TitleMatch::~TitleMatch() {
    freelocale(m_locale);
}

std::size_t TitleMatch::position(std::string_view title, std::size_t characters) const {
    if (m_fragment.empty())
        return 0;
    const std::size_t found = lowerCase(title, characters).find(m_fragment);
    return found == std::u32string::npos ? 0 : found + 1;
}

std::u32string TitleMatch::lowerCase(std::string_view text, std::size_t characters) const {
    std::u32string lower;
    for (std::size_t i = 0; i < text.size() && lower.size() < characters;) {
        const char32_t character = nextCharacter(text, i);
        lower += character == U'I' ? U'i' : lowerCharacter(character, m_locale);
    }
    return lower;
}
