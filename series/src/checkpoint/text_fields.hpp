// The checkpoint's text: lines of fields apart by single spaces, the first naming the line;
// whole numbers in decimal up to 128 bits, a minus in front when negative. The reader is strict:
// any other text is an error that says which line and what was wrong with it.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace series::checkpoint {

using UInt128 = unsigned __int128;
using Int128 = __int128;

// Text that is not a checkpoint of the expected form.
class BadText : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void appendNumber(std::string& out, UInt128 value);
// A field in quotes for a message, control characters escaped.
std::string quotedField(std::string_view field);
void appendSignedNumber(std::string& out, Int128 value);

class FieldReader {
 public:
  // firstLine: the number of the text's first line in the file, for the messages.
  explicit FieldReader(std::string_view text, std::size_t firstLine = 1)
      : text_(text), lineNumber_(firstLine - 1) {}

  bool atEnd() const { return position_ >= text_.size(); }
  // Takes the next line, which must be named name; its fields follow.
  void line(std::string_view name);
  std::string_view word();
  // The next field without taking it; empty at the end of the line.
  std::string_view peek() const { return field_ < fields_.size() ? fields_[field_] : ""; }
  UInt128 number(UInt128 largest = ~UInt128{0});
  Int128 signedNumber();
  // The line must have no fields left.
  void endLine();
  // The text must have no lines left.
  void endText();
  // What goes wrong, said of the current line.
  [[noreturn]] void fail(const std::string& what) const;

 private:
  std::string_view text_;
  std::size_t position_ = 0;
  std::size_t lineNumber_ = 0;
  std::vector<std::string_view> fields_;
  std::size_t field_ = 0;
};

}  // namespace series::checkpoint
