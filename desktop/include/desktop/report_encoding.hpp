// The saved protocol's bytes: the report area's text (UTF-16) as UTF-8, or as the Windows
// Cyrillic code page 1251 by the engine's table, so that every front end writes the same bytes,
// or its runs' numbers as CSV records (report_csv.hpp). Long texts are encoded in slices, so that
// a file is written without a second copy of it whole.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace desktop {

enum class ReportEncoding {
  Utf8,
  Cp1251,
  Csv,  // the protocol's numbers and summaries read back as records (UTF-8); other text is left out
};

// Where code page 1251 lacks a character: the character and its line, counted from 1.
struct Unwritable {
  char32_t codePoint;
  std::size_t line;
};

// Encodes slices of one text in order. Text that code page 1251 cannot hold is refused whole:
// the caller writes no file, and names the first such character rather than write question marks.
// Csv encodes as UTF-8: the records are made from the whole text first (ReportBytes).
class ReportEncoder {
 public:
  explicit ReportEncoder(ReportEncoding encoding) : encoding_(encoding) {}

  // Appends the slice's bytes to out, or returns the first character without a byte.
  std::optional<Unwritable> append(std::u16string_view slice, std::string& out);

 private:
  ReportEncoding encoding_;
  std::size_t lineEnds_ = 0;  // across slices
};

// A saved file's bytes, piece by piece, for the writer to write as they come.
class ReportBytes {
 public:
  // text must outlive this. decimalSeparator: the one the runs wrote with, for CSV; csvRowEnd:
  // what ends a CSV row (reportCsv).
  ReportBytes(std::u16string_view text, ReportEncoding encoding, char decimalSeparator = '.',
              std::string_view csvRowEnd = "\n");

  // Replaces out with the next piece; false when the file is complete, or when the text holds a
  // character the encoding lacks: then unwritable() names it and no file should be left.
  bool next(std::string& out);
  const std::optional<Unwritable>& unwritable() const { return unwritable_; }

 private:
  std::u16string_view rest_;
  ReportEncoding encoding_;
  char decimalSeparator_;
  std::string_view csvRowEnd_;
  ReportEncoder encoder_;
  bool csvGiven_ = false;
  std::optional<Unwritable> unwritable_;
};

// The length of the next slice of at most about limit units: never between the two halves of a
// surrogate pair.
std::size_t nextSliceLength(std::u16string_view rest, std::size_t limit = std::size_t{1} << 20);

// Why a text was not saved in code page 1251, UTF-8, for the save's failure message: "знака «✓»
// (U+2713) в строке 3 нет в кодировке Windows-1251. Протокол можно сохранить в UTF-8".
std::string unwritableReason(const Unwritable& unwritable);

}  // namespace desktop
