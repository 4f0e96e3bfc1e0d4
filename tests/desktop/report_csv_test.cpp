// The report area's protocol as CSV records: the number lines and the summary of each run, read
// from CR LF or LF lines with the runs' decimal separator, text typed between them left out; and
// the saved file's pieces in each format.
#include "desktop/report_csv.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "desktop/report_encoding.hpp"

namespace {

const std::u16string kHeader =
    u" ----------------------------------------------- \r\n Протокол работы программы \r\n\r\n";

TEST(ReportCsvTest, RowsEndAsAsked) {
  const std::u16string text = kHeader +
                              u"Число 1 - простое\r\n"
                              u"Похожих на простые числа из выборки - 1\r\n"
                              u"Чисел, не прошедших проверку - 0\r\n"
                              u"Исключений - 0 % \r\n";
  const std::string lf = desktop::reportCsv(text, '.');
  std::string crLf;
  for (const char c : lf) crLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(desktop::reportCsv(text, '.', "\r\n"), crLf);
  desktop::ReportBytes bytes(text, desktop::ReportEncoding::Csv, '.', "\r\n");
  std::string piece;
  ASSERT_TRUE(bytes.next(piece));
  EXPECT_EQ(piece, crLf);
  EXPECT_EQ(std::count(crLf.begin(), crLf.end(), '\n'), 3);
}

TEST(ReportCsvTest, NumbersAndSummariesOfEachRun) {
  // A plain run written with a comma, a note typed after one of its lines, then a factor-mode run
  // whose last line has no line end.
  const std::u16string text = kHeader +
                              u"Число 1 - простое\r\n"
                              u"Число 55 - составное с делителями - 5 и 11\r\n"
                              u"заметка, не протокол\r\n"
                              u"Число 91 - составное с делителями - 7 и 13\r\n"
                              u"Похожих на простые числа из выборки - 1\r\n"
                              u"Чисел, не прошедших проверку - 2\r\n"
                              u"Исключений - 66,6666666666667 % \r\n" +
                              kHeader +
                              u"Число 25 имеет простые делители: 5  5  \n"
                              u"Число 43 - простое \n"
                              u"Похожих на простые числа из выборки - 1\n"
                              u"Чисел, не прошедших проверку - 1\n"
                              u"Исключений - 50 % ";
  EXPECT_EQ(desktop::reportCsv(text, ','),
            "x,q,verdict,divisor,cofactor,factors\n"
            "0,1,prime,,,\n"
            "3,55,composite,5,11,\n"
            "5,91,composite,7,13,\n"
            ",,summary,,,numbers=3;handled=3;prime=1;composite=2;"
            "composite_percent=66.6666666666667\n"
            "1,25,composite,,,5^2\n"
            "2,43,prime,,,\n"
            ",,summary,,,numbers=2;handled=2;prime=1;composite=1;composite_percent=50\n");
  // No protocol at all: the header alone.
  EXPECT_EQ(desktop::reportCsv(u"", '.'), "x,q,verdict,divisor,cofactor,factors\n");
  EXPECT_EQ(desktop::reportCsv(u"текст\r\n", '.'), "x,q,verdict,divisor,cofactor,factors\n");
}

std::string allBytes(desktop::ReportBytes& bytes) {
  std::string all;
  std::string piece;
  while (bytes.next(piece)) all += piece;
  return all;
}

TEST(ReportCsvTest, FilePiecesInEachFormat) {
  // Longer than a slice, so that the text comes in pieces.
  std::u16string text = kHeader + u"Число 1 - простое\r\n";
  text += std::u16string(std::size_t{3} << 19, u'ж');
  desktop::ReportBytes utf8(text, desktop::ReportEncoding::Utf8);
  const std::string utf8Bytes = allBytes(utf8);
  std::string expected =
      " ----------------------------------------------- \r\n Протокол работы программы "
      "\r\n\r\nЧисло 1 - простое\r\n";
  for (std::size_t i = 0; i < std::size_t{3} << 19; ++i) expected += "ж";
  EXPECT_EQ(utf8Bytes, expected);
  EXPECT_FALSE(utf8.unwritable());

  desktop::ReportBytes csv(text, desktop::ReportEncoding::Csv);
  EXPECT_EQ(allBytes(csv),
            "x,q,verdict,divisor,cofactor,factors\n0,1,prime,,,\n"
            ",,summary,,,numbers=1;handled=1\n");

  // A character without a byte in code page 1251 ends the pieces and is named.
  text += u"\r\n✓";
  desktop::ReportBytes cp1251(text, desktop::ReportEncoding::Cp1251);
  allBytes(cp1251);
  ASSERT_TRUE(cp1251.unwritable());
  EXPECT_EQ(cp1251.unwritable()->codePoint, U'✓');
  EXPECT_EQ(cp1251.unwritable()->line, 6u);
}

}  // namespace
