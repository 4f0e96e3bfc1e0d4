/*
 * Converts between UTF-8 and UTF-16 one code point at a time. Each direction decodes at an index,
 * appends the code point in the other encoding and advances by the units it took. Malformed input
 * does not stop a conversion: a bad byte or lone surrogate becomes U+FFFD and takes one unit, so
 * both loops move forward on every step.
 */
#include "desktop/utf16.hpp"

namespace desktop {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void appendUnits(char32_t codePoint, std::u16string& out) {
  if (codePoint < 0x10000) {
    out.push_back(static_cast<char16_t>(codePoint));
  } else {
    // The remaining 20 bits are split in two: U+1F600 leaves 0xF600, whose upper ten bits 0x3D and
    // lower ten 0x200 give D83D DE00.
    codePoint -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
  }
}

// One UTF-8 sequence from text[at]: its code point and length, or U+FFFD for one byte.
CodePoint decodeUtf8(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  char32_t least = 0;  // the smallest code point of that length: shorter forms are not UTF-8
  // The leading one bits of the first byte give the length, and the mask keeps its share of the
  // value. For E2 82 AC the value starts at 2 and grows to 0x82, then to 0x20AC.
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return {kReplacement, 1};
  }
  if (at + length > text.size()) return {kReplacement, 1};
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    // Only the first byte is given up, so the byte that broke the sequence is decoded next as a
    // possible start of its own.
    if ((next & 0xC0) != 0x80) return {kReplacement, 1};
    value = value << 6 | (next & 0x3F);
  }
  // Rejects overlong forms (C0 80 gives 0, under its least value 0x80), values past the last code
  // point, and surrogates, which UTF-8 does not encode.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return {kReplacement, 1};
  }
  return {value, length};
}

}  // namespace

// The index must lie inside the text. A high surrogate in the last unit has no partner and yields
// U+FFFD.
CodePoint codePointAt(std::u16string_view text, std::size_t at) {
  const char32_t unit = text[at];
  if (isHighSurrogate(unit) && at + 1 < text.size() && isLowSurrogate(text[at + 1])) {
    return {0x10000 + ((unit - 0xD800) << 10) + (text[at + 1] - 0xDC00), 2};
  }
  if (isHighSurrogate(unit) || isLowSurrogate(unit)) return {kReplacement, 1};
  return {unit, 1};
}

// Expects a code point that is no surrogate, as both decoders here return; the value is not
// checked again.
void appendUtf8(char32_t value, std::string& out) {
  if (value < 0x80) {
    out.push_back(static_cast<char>(value));
  } else if (value < 0x800) {
    out.push_back(static_cast<char>(0xC0 | value >> 6));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else if (value < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | value >> 12));
    out.push_back(static_cast<char>(0x80 | (value >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | value >> 18));
    out.push_back(static_cast<char>(0x80 | (value >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (value >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  }
}

void appendUtf16FromUtf8(std::string_view text, std::u16string& out) {
  for (std::size_t at = 0; at < text.size();) {
    const CodePoint codePoint = decodeUtf8(text, at);
    appendUnits(codePoint.value, out);
    at += codePoint.units;
  }
}

void appendUtf8FromUtf16(std::u16string_view text, std::string& out) {
  for (std::size_t at = 0; at < text.size();) {
    const auto [value, units] = codePointAt(text, at);
    at += units;
    appendUtf8(value, out);
  }
}

std::u16string utf16FromUtf8(std::string_view text) {
  std::u16string out;
  appendUtf16FromUtf8(text, out);
  return out;
}

std::string utf8FromUtf16(std::u16string_view text) {
  std::string out;
  appendUtf8FromUtf16(text, out);
  return out;
}

}  // namespace desktop
