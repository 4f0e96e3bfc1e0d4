/*
 * Checks which characters may separate decimals, and how a locale's decimal point is turned into
 * one, with the full stop as the fallback.
 */
#include "series/decimal_separator.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace series {
namespace {

TEST(DecimalSeparator, OnlyVisibleAsciiThatNoNumberUses) {
  // Every byte: the visible ASCII characters from '!' to '~', less those a number can hold.
  constexpr std::string_view kPartsOfNumbers = "0123456789+-Ee";
  for (int code = 0; code < 256; ++code) {
    const char c = static_cast<char>(code);
    // Compares the int code, not c: where char is signed, bytes from 128 up are negative as c.
    const bool expected =
        code >= '!' && code <= '~' && kPartsOfNumbers.find(c) == std::string::npos;
    EXPECT_EQ(isUsableDecimalSeparator(c), expected) << "byte " << code;
  }
  for (char c : {'.', ',', '/', '_', '\'', '\\', 'x'})
    EXPECT_TRUE(isUsableDecimalSeparator(c)) << c;
}

TEST(DecimalSeparator, LocalePointOrTheFullStop) {
  // A point is kept only if it is exactly one usable character; empty, two-byte and number-like
  // points such as "5" all give '.'.
  const struct {
    std::string_view point;
    char separator;
  } cases[] = {
      {",", ','}, {".", '.'},  {"/", '/'},
      {"", '.'},  {",,", '.'}, {"\xD9\xAB", '.'},  // the Arabic decimal separator U+066B
      {"5", '.'}, {"e", '.'},  {"-", '.'},
      {" ", '.'}, {"\n", '.'}, {"\xA0", '.'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decimalSeparatorFromLocale(c.point), c.separator) << '"' << c.point << '"';
  }
}

}  // namespace
}  // namespace series
