// The saved protocol's bytes: the report area's text (UTF-16) as UTF-8, or as the Windows
// Cyrillic code page 1251 by the engine's table, so that every front end writes the same bytes.
// Long texts are encoded in slices, so that a file is written without a second copy of it whole.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace desktop {

enum class ReportEncoding { Utf8, Cp1251 };

// Where code page 1251 lacks a character: the character and its line, counted from 1.
struct Unwritable {
  char32_t codePoint;
  std::size_t line;
};

// Encodes slices of one text in order. Text that code page 1251 cannot hold is refused whole:
// the caller writes no file, and names the first such character rather than write question marks.
class ReportEncoder {
 public:
  explicit ReportEncoder(ReportEncoding encoding) : encoding_(encoding) {}

  // Appends the slice's bytes to out, or returns the first character without a byte.
  std::optional<Unwritable> append(std::u16string_view slice, std::string& out);

 private:
  ReportEncoding encoding_;
  std::size_t lineEnds_ = 0;  // across slices
};

// The length of the next slice of at most about limit units: never between the two halves of a
// surrogate pair.
std::size_t nextSliceLength(std::u16string_view rest, std::size_t limit = std::size_t{1} << 20);

// Why a text was not saved in code page 1251, UTF-8, for the save's failure message: "знака «✓»
// (U+2713) в строке 3 нет в кодировке Windows-1251. Протокол можно сохранить в UTF-8".
std::string unwritableReason(const Unwritable& unwritable);

}  // namespace desktop
