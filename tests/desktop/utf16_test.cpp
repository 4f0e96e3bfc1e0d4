// UTF-8 to UTF-16 and back: every length of sequence, pairs beyond the Basic Multilingual
// Plane, and what is not UTF-8 (or lone surrogates) becoming U+FFFD, one per bad byte.
#include "desktop/utf16.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Utf16Test, EveryLengthGoesThereAndBack) {
  const std::string text = "Q=A+18X: Проверка ✓ 😀";
  const std::u16string units = desktop::utf16FromUtf8(text);
  EXPECT_EQ(units, u"Q=A+18X: Проверка ✓ 😀");
  EXPECT_EQ(desktop::utf8FromUtf16(units), text);
}

TEST(Utf16Test, WhatIsNotUtf8BecomesReplacementCharacters) {
  struct Case {
    std::string bytes;
    std::u16string expected;
  };
  const Case cases[] = {
      {"a\xFF"
       "b",
       u"a\uFFFDb"},
      {"\xC3", u"\uFFFD"},                                // cut short at the end
      {"\xC3(", u"\uFFFD("},                              // a continuation byte missing
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // an overlong '/'
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // a surrogate's code point
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(desktop::utf16FromUtf8(c.bytes), c.expected) << c.bytes;
}

TEST(Utf16Test, LoneSurrogatesBecomeReplacementCharacters) {
  const std::u16string units = {u'a', char16_t{0xD83D}, u'b', char16_t{0xDE00}};
  EXPECT_EQ(desktop::utf8FromUtf16(units),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
}

}  // namespace
