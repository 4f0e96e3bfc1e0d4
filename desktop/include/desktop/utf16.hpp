// UTF-8 and UTF-16, the engine's text and the windows' text: both windows hold their text in
// UTF-16 (QString, the wide Win32 calls). Bytes that are not UTF-8, and lone surrogates, become
// U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace desktop {

std::u16string utf16FromUtf8(std::string_view text);
std::string utf8FromUtf16(std::u16string_view text);

// Appends without building a string of its own.
void appendUtf16FromUtf8(std::string_view text, std::u16string& out);
void appendUtf8FromUtf16(std::u16string_view text, std::string& out);

// One code point's UTF-8 bytes.
void appendUtf8(char32_t codePoint, std::string& out);

// The code point at text[at] and the units it takes (2 for a surrogate pair, else 1).
struct CodePoint {
  char32_t value;
  std::size_t units;
};
CodePoint codePointAt(std::u16string_view text, std::size_t at);

}  // namespace desktop
