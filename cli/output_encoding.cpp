#include "output_encoding.hpp"

#include <array>
#include <cstdint>

namespace cli {

namespace {

// The code points of the bytes 0x80–0xBF (Microsoft's code page 1251; 0x98 is unassigned).
// 0x00–0x7F are ASCII and 0xC0–0xFF are А–я, U+0410–U+044F, in order.
constexpr std::array<char16_t, 64> kHighHalf{
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
};

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes the UTF-8 character at text[0]; returns its length, or 0 when the bytes there are
// not well-formed UTF-8 (overlong forms, surrogates and code points above U+10FFFF included).
std::size_t decode(std::string_view text, char32_t& codePoint) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length;
  char32_t minimum;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, minimum = 0x80, codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, minimum = 0x800, codePoint = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, minimum = 0x10000, codePoint = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!isContinuation(byte)) return 0;
    codePoint = (codePoint << 6) | (byte & 0x3F);
  }
  if (codePoint < minimum || codePoint > 0x10FFFF) return 0;
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;
  return length;
}

}  // namespace

unsigned char cp1251Byte(char32_t codePoint) {
  if (codePoint < 0x80) return static_cast<unsigned char>(codePoint);
  if (codePoint >= 0x0410 && codePoint <= 0x044F) {
    return static_cast<unsigned char>(0xC0 + (codePoint - 0x0410));
  }
  for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
    if (kHighHalf[i] != 0 && kHighHalf[i] == codePoint) return static_cast<unsigned char>(0x80 + i);
  }
  return 0;
}

OutputEncoder::OutputEncoder(OutputEncoding encoding)
    : encoding_(encoding), console_(encoding == OutputEncoding::Cp1251 ? 1251 : 65001) {}

void OutputEncoder::append(std::string_view utf8, std::string& out) {
  if (encoding_ == OutputEncoding::Utf8) {
    out += utf8;
    return;
  }
  out.reserve(out.size() + utf8.size());  // never more bytes than the UTF-8 text
  while (!utf8.empty()) {
    char32_t codePoint = 0;
    const std::size_t length = decode(utf8, codePoint);
    const unsigned char byte = length == 0 ? 0 : cp1251Byte(codePoint);
    // U+0000 is the one code point that maps to the byte 0.
    if (byte != 0 || (length != 0 && codePoint == 0)) {
      out.push_back(static_cast<char>(byte));
      utf8.remove_prefix(length);
      continue;
    }
    // Not UTF-8, or not in the code page: one '?' for the lead byte and every continuation
    // byte after it, stray ones included.
    out.push_back('?');
    std::size_t skip = 1;
    while (skip < utf8.size() && isContinuation(static_cast<unsigned char>(utf8[skip]))) ++skip;
    utf8.remove_prefix(skip);
  }
}

}  // namespace cli
