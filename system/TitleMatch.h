// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <locale.h>
#include <string>
#include <string_view>

// Looks for a fragment in window titles without regard to letter case, character by character:
// both are read as UTF-8 and lower-cased with the character rules of the user's LC_CTYPE locale,
// or of C.UTF-8 where that locale is not a UTF-8 one, except that I is always i: Turkish and
// Azerbaijani would make it a dotless ı, and a title in capitals such as "My MIXMP3 Player" would
// then hold no "mixmp3". A byte that starts no valid UTF-8 sequence
// counts as one character of its own, equal only to the same byte, so that no text can match
// part of a multi-byte character.
class TitleMatch {
public:
    explicit TitleMatch(std::string_view fragment);
    ~TitleMatch();
    TitleMatch(const TitleMatch&) = delete;
    TitleMatch& operator=(const TitleMatch&) = delete;

    // The 1-based character position of the fragment's first occurrence within the first
    // `characters` characters of the title; 0 when it does not occur there or is empty.
    std::size_t position(std::string_view title, std::size_t characters) const;

private:
    std::u32string lowerCase(std::string_view text, std::size_t characters) const;

    locale_t m_locale;
    std::u32string m_fragment;
};
