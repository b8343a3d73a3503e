// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A text from outside the program (a window's title, an argument, a peer's answer) as one of the
// program's messages quotes it: one readable line, however long the text or whatever it holds.
// Of UTF-8 `text`, at most `maxCharacters` characters are shown, followed by "…" when there were
// more. Control characters are shown as escapes: "\n", "\r", "\t", another C0 control or DEL as
// "\x1b", a C1 control as "\u009b"; a byte that is not UTF-8 as "\xff"; and the backslash itself
// as "\\", so that an escape is never mistaken for the text. Only the characters shown are read.
std::string echoedText(std::string_view text, std::size_t maxCharacters = 80);
