// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/EchoedText.h"

#include <cstdint>

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

std::string hexEscape(const char* prefix, std::uint32_t value, int digits) {
    std::string escape = prefix;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        escape += HexDigits[(value >> shift) & 0xf];
    }
    return escape;
}

// The length of the well-formed UTF-8 sequence at the start of `text` and its code point; a
// length of 0 for a byte that starts none (a stray continuation byte, an overlong form, a
// surrogate, a code point past U+10FFFF, or a sequence cut short).
struct Decoded {
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
};

Decoded decode(std::string_view text) {
    const auto byte = [&text](std::size_t i) {
        return static_cast<unsigned char>(text[i]);
    };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return {1, lead};
    }
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    std::uint32_t smallest = 0;
    if ((lead & 0xe0) == 0xc0) {
        length = 2;
        codePoint = lead & 0x1fu;
        smallest = 0x80;
    } else if ((lead & 0xf0) == 0xe0) {
        length = 3;
        codePoint = lead & 0x0fu;
        smallest = 0x800;
    } else if ((lead & 0xf8) == 0xf0) {
        length = 4;
        codePoint = lead & 0x07u;
        smallest = 0x10000;
    } else {
        return {};
    }
    if (text.size() < length) {
        return {};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80) {
            return {};
        }
        codePoint = (codePoint << 6) | (byte(i) & 0x3fu);
    }
    if (codePoint < smallest || codePoint > 0x10ffff ||
        (codePoint >= 0xd800 && codePoint <= 0xdfff)) {
        return {};
    }
    return {length, codePoint};
}

} // namespace

std::string echoedText(std::string_view text, std::size_t maxCharacters) {
    std::string shown;
    std::size_t characters = 0;
    while (!text.empty()) {
        if (characters == maxCharacters) {
            return shown + "…";
        }
        ++characters;
        const Decoded next = decode(text);
        if (next.length == 0) {
            shown += hexEscape("\\x", static_cast<unsigned char>(text.front()), 2);
            text.remove_prefix(1);
            continue;
        }
        const std::uint32_t c = next.codePoint;
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c == '\\') {
            shown += "\\\\";
        } else if (c < 0x20 || c == 0x7f) {
            shown += hexEscape("\\x", c, 2);
        } else if (c >= 0x80 && c <= 0x9f) {
            shown += hexEscape("\\u", c, 4);
        } else {
            shown += text.substr(0, next.length);
        }
        text.remove_prefix(next.length);
    }
    return shown;
}
