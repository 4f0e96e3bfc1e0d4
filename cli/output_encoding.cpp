#include "output_encoding.hpp"

#include <cstdint>

#include "series/cp1251.hpp"

namespace cli {

namespace {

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
    const unsigned char byte = length == 0 ? 0 : series::cp1251Byte(codePoint);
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
