#pragma once

#include <string>
#include <string_view>

namespace hl {

// UTF-8 to code points and back. Invalid bytes decode as U+FFFD, one per byte, so bad text
// still lays out and never throws.
std::u32string utf8ToUtf32(std::string_view text);
std::string utf32ToUtf8(std::u32string_view text);
void appendUtf8(std::string& out, char32_t cp);

// Number of code points in a UTF-8 text.
std::size_t utf8Length(std::string_view text);

// Removes the last code point (the text field's backspace).
void utf8PopBack(std::string& text);

}  // namespace hl
