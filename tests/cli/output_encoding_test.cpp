// The code page 1251 encoder: its table against the C library's iconv where there is one, and
// the handling of text that is not UTF-8 against hand-made cases.
#include "output_encoding.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#if __has_include(<iconv.h>)
#include <iconv.h>
#define PRIMECHECK_TEST_HAS_ICONV 1
#endif

namespace cli {
namespace {

std::string encode(const std::string& utf8) {
  OutputEncoder encoder(OutputEncoding::Cp1251);
  std::string out = "<";
  encoder.append(utf8, out);
  return out;
}

TEST(OutputEncoding, Utf8PassesBytesThrough) {
  OutputEncoder encoder(OutputEncoding::Utf8);
  std::string out = "x";
  encoder.append("Число \xFF\xC0", out);
  EXPECT_EQ(out, "xЧисло \xFF\xC0");
}

TEST(OutputEncoding, Cp1251Cases) {
  struct Case {
    const char* utf8;
    const char* cp1251;
  };
  for (const Case& c : {
           Case{"", "<"},  // nothing to append
           Case{"Протокол", "<\xCF\xF0\xEE\xF2\xEE\xEA\xEE\xEB"},
           Case{"АЯаяЁё№ €", "<\xC0\xDF\xE0\xFF\xA8\xB8\xB9 \x88"},
           Case{"Ґґ«»—", "<\xA5\xB4\xAB\xBB\x97"}, Case{"18·X", "<18\xB7X"},
           Case{"ü中😀", "<???"},              // not in the code page
           Case{"a\xFFz", "<a?z"},            // a byte that never starts UTF-8
           Case{"a\x80\x80z", "<a?z"},        // stray continuation bytes: one '?'
           Case{"\xC0\xAFz", "<?z"},          // overlong '/'
           Case{"\xED\xA0\x80z", "<?z"},      // a surrogate
           Case{"\xF4\x90\x80\x80z", "<?z"},  // above U+10FFFF
           Case{"\xD0z\xD0", "<?z?"},         // cut short, mid-text and at the end
           Case{"\xE2\x82Z", "<?Z"},          // three-byte form missing its last byte
           Case{"ü\x80\x80Я", "<?\xDF"},      // stray bytes after a character it lacks
       }) {
    EXPECT_EQ(encode(c.utf8), c.cp1251) << c.utf8;
  }
}

#ifdef PRIMECHECK_TEST_HAS_ICONV
std::string utf8Of(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// Every code point of the Basic Multilingual Plane encodes to the byte glibc's CP1251 converter
// gives it, and the ones it cannot convert become '?'.
TEST(OutputEncoding, TableMatchesIconvForEveryBmpCodePoint) {
  iconv_t converter = iconv_open("CP1251", "UTF-8");
  ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
  int mapped = 0;
  for (char32_t c = 1; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string in = utf8Of(c);
    char out[8];
    char* input = in.data();
    std::size_t inputLeft = in.size();
    char* output = out;
    std::size_t outputLeft = sizeof out;
    const bool converted =
        iconv(converter, &input, &inputLeft, &output, &outputLeft) != static_cast<std::size_t>(-1);
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    const std::string expected = converted ? std::string(out, output) : std::string("?");
    ASSERT_EQ(encode(in), "<" + expected) << "U+" << std::hex << static_cast<std::uint32_t>(c);
    mapped += converted;
  }
  iconv_close(converter);
  EXPECT_EQ(mapped, 254);  // every byte but 0x00 and the unassigned 0x98
}
#endif

}  // namespace
}  // namespace cli
