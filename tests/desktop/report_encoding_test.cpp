// The saved protocol's bytes: UTF-8 as it is, code page 1251 by its table, and a text with a
// character that code page 1251 lacks refused with that character and its line counted across
// slices; slices never end inside a surrogate pair.
#include "desktop/report_encoding.hpp"

#include <gtest/gtest.h>

#include "desktop/report_lines.hpp"
#include "desktop/window_texts.hpp"

namespace {

using desktop::ReportEncoder;
using desktop::ReportEncoding;

TEST(ReportEncodingTest, Utf8AndCp1251Bytes) {
  const std::u16string text = u"Абв №1\r\nё";
  std::string utf8;
  EXPECT_FALSE(ReportEncoder(ReportEncoding::Utf8).append(text, utf8));
  EXPECT_EQ(utf8, "Абв №1\r\nё");
  std::string cp1251;
  EXPECT_FALSE(ReportEncoder(ReportEncoding::Cp1251).append(text, cp1251));
  EXPECT_EQ(cp1251,
            "\xC0\xE1\xE2 \xB9"
            "1\r\n\xB8");
}

TEST(ReportEncodingTest, UnwritableCharacterIsNamedWithItsLineAcrossSlices) {
  ReportEncoder encoder(ReportEncoding::Cp1251);
  std::string bytes;
  EXPECT_FALSE(encoder.append(u"один\nдва\n", bytes));
  const auto unwritable = encoder.append(u"три\r\nчетыре 😀", bytes);
  ASSERT_TRUE(unwritable);
  EXPECT_EQ(unwritable->codePoint, U'😀');
  EXPECT_EQ(unwritable->line, 4u);
  EXPECT_EQ(desktop::saveFailedMessage("C:\\p.txt", desktop::unwritableReason(*unwritable)),
            "Не удалось сохранить протокол в файл C:\\p.txt: знака «😀» (U+1F600) в строке 4 нет "
            "в кодировке Windows-1251. Протокол можно сохранить в UTF-8");
  // U+0000 has a byte of its own, 0.
  std::string zero;
  EXPECT_FALSE(ReportEncoder(ReportEncoding::Cp1251).append(std::u16string(1, u'\0'), zero));
  EXPECT_EQ(zero, std::string(1, '\0'));
}

TEST(ReportEncodingTest, SlicesKeepPairsWhole) {
  const std::u16string text = u"ab😀c";
  EXPECT_EQ(desktop::nextSliceLength(text, 3), 2u);  // would end between the pair's halves
  EXPECT_EQ(desktop::nextSliceLength(text, 4), 4u);
  EXPECT_EQ(desktop::nextSliceLength(text, 2), 2u);
  EXPECT_EQ(desktop::nextSliceLength(text, 10), 5u);
}

TEST(ReportLinesTest, LinesAsTheAppendCountsThem) {
  struct Case {
    std::u16string text;
    std::uint64_t lines;
    bool lineEndBefore;
  };
  const Case cases[] = {
      {u"", 0, false},    {u"typed", 1, true}, {u"a\r\nb\r\n", 2, false},
      {u"a\nb", 2, true}, {u"\r\n", 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(desktop::reportLineCount(c.text), c.lines);
    EXPECT_EQ(desktop::needsLineEndBefore(c.text), c.lineEndBefore);
  }
  EXPECT_EQ(desktop::reportLineCapacity(3, 10), 7u);
  EXPECT_EQ(desktop::reportLineCapacity(10, 10), 0u);
  EXPECT_EQ(desktop::reportLineCapacity(12, 10), 0u);
}

}  // namespace
