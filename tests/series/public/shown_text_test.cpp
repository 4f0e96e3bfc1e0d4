#include "series/shown_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace series {
namespace {

TEST(ShownText, EscapesControlCharactersAndBytesThatAreNotUtf8) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"12", "12"},
      {" 1 2 ", " 1 2 "},
      {"", ""},
      {"12й…", "12й…"},
      {"\x1b[2J1", "\\x1b[2J1"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\t\r\n\x7f", "\\x09\\x0d\\x0a\\x7f"},
      {"\xC2\x9B"
       "1",
       "\\u009b1"},              // C1 control CSI, as UTF-8
      {"\xC2\xA0", "\xC2\xA0"},  // no-break space: printable
      {"\x9B"
       "1",
       "\\x9b1"},                           // a lone continuation byte
      {"12\xE9", "12\\xe9"},                // Latin-1 é, not UTF-8
      {"\xD0", "\\xd0"},                    // a character cut short
      {"\xC0\xAF", "\\xc0\\xaf"},           // an overlong '/'
      {"\xED\xA0\x80", "\\xed\\xa0\\x80"},  // a surrogate
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\\x1b", "\\x1b"},  // a backslash stays itself
  };
  for (const auto& c : cases) EXPECT_EQ(shownText(c.text), c.shown) << c.text;
}

TEST(ShownText, TextsUpToTheLimitStayWhole) {
  const std::string atLimit(kShownTextLimit, '7');
  EXPECT_EQ(shownText(atLimit), atLimit);
  // The limit counts characters, not bytes.
  std::string cyrillic;
  for (std::size_t i = 0; i < kShownTextLimit; ++i) cyrillic += "ж";
  EXPECT_EQ(shownText(cyrillic, 5), cyrillic);
}

TEST(ShownText, LongTextKeepsBothEndsAndTheFault) {
  // 3000 characters: "<" 1 … 1 x 1 … 1 ">", the x at offset 1700.
  std::string text = "<" + std::string(2998, '1') + ">";
  text[1700] = 'x';

  const std::string shown = shownText(text, 1700);
  EXPECT_EQ(shown, "<" + std::string(89, '1') + "…" + std::string(25, '1') + "x" +
                       std::string(25, '1') + "…" + std::string(89, '1') + ">");
  EXPECT_LT(shown.size(), kShownTextLimit + 10);

  // No fault to show: the ends only.
  EXPECT_EQ(shownText(text), "<" + std::string(89, '1') + "…" + std::string(89, '1') + ">");

  // A fault near an end joins that end without a gap.
  EXPECT_EQ(shownText(text, 100), "<" + std::string(125, '1') + "…" + std::string(89, '1') + ">");
}

TEST(ShownText, ShortenedTextEscapesToo) {
  // 100 000 escape sequences, and the fault is one of them.
  std::string text(100000, '\x1b');
  text[50000] = 'z';
  std::string expected;
  for (int i = 0; i < 90; ++i) expected += "\\x1b";
  expected += "…";
  for (int i = 0; i < 25; ++i) expected += "\\x1b";
  expected += "z";
  for (int i = 0; i < 25; ++i) expected += "\\x1b";
  expected += "…";
  for (int i = 0; i < 90; ++i) expected += "\\x1b";
  EXPECT_EQ(shownText(text, 50000), expected);
}

TEST(ShownText, FaultInsideAMultiByteCharacterPointsAtThatCharacter) {
  std::string text;
  for (int i = 0; i < 400; ++i) text += "ж";
  // Byte 401 is the second byte of character 200.
  const std::string shown = shownText(text, 401);
  std::string expected;
  for (int i = 0; i < 90; ++i) expected += "ж";
  expected += "…";
  for (int i = 175; i <= 225; ++i) expected += "ж";
  expected += "…";
  for (int i = 0; i < 90; ++i) expected += "ж";
  EXPECT_EQ(shown, expected);
}

}  // namespace
}  // namespace series
