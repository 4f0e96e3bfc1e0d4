// Numbers by hand: the standard library has neither to_chars nor from_chars for 128 bits.
#include "checkpoint/text_fields.hpp"

#include <algorithm>

#include "series/shown_text.hpp"

namespace series::checkpoint {

// Division yields the lowest digit first, so the digits are gathered in a buffer and appended
// backwards: 120 is stored as 0, 2, 1. The largest value has 39 digits, which fits in 40, and the
// do loop writes zero as "0".
void appendNumber(std::string& out, UInt128 value) {
  char digits[40];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + static_cast<int>(value % 10));
    value /= 10;
  } while (value != 0);
  while (count > 0) out.push_back(digits[--count]);
}

std::string quotedField(std::string_view field) {
  std::string quoted = "'";
  quoted += shownText(field);
  quoted += '\'';
  return quoted;
}

void appendSignedNumber(std::string& out, Int128 value) {
  if (value < 0) out.push_back('-');
  // Negating in the unsigned type keeps the most negative value defined.
  appendNumber(out, value < 0 ? -static_cast<UInt128>(value) : static_cast<UInt128>(value));
}

void FieldReader::line(std::string_view name) {
  if (atEnd()) {
    // Counts the line that is absent, so the message names the one after the last.
    ++lineNumber_;
    fail("the text ends here, where '" + std::string(name) + "' was due");
  }
  // Without a final newline find() gives npos, which min cuts to the text's size; position_ then
  // ends one past the size, and atEnd() accepts that.
  const std::size_t end = std::min(text_.find('\n', position_), text_.size());
  const std::string_view line = text_.substr(position_, end - position_);
  position_ = end + 1;
  ++lineNumber_;
  fields_.clear();
  field_ = 0;
  // The bound includes line.size(), so "a " splits into "a" and an empty field, which word()
  // refuses; doubled spaces and blank lines fail the same way.
  for (std::size_t start = 0; start <= line.size();) {
    const std::size_t space = std::min(line.find(' ', start), line.size());
    fields_.push_back(line.substr(start, space - start));
    start = space + 1;
  }
  if (word() != name) fail(quotedField(name) + " was due");
}

std::string_view FieldReader::word() {
  if (field_ >= fields_.size()) fail("a field is missing");
  const std::string_view field = fields_[field_++];
  if (field.empty()) fail("an empty field");
  return field;
}

UInt128 FieldReader::number(UInt128 largest) {
  const std::string_view text = word();
  UInt128 value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') fail(quotedField(text) + " is not a whole number");
    const auto digit = static_cast<unsigned>(c - '0');
    // Tests the next value against largest before multiplying, which could overflow. With largest
    // 255 and value 25, digit 5 gives 250 / 10 = 25 and passes, while digit 6 gives 249 / 10 = 24
    // and fails.
    if (value > (largest - digit) / 10) fail(std::string(text) + " is out of range");
    value = value * 10 + digit;
  }
  if (text.size() > 1 && text[0] == '0') fail(quotedField(text) + " has a leading zero");
  return value;
}

Int128 FieldReader::signedNumber() {
  constexpr UInt128 kLargest = ~UInt128{0} >> 1;
  if (peek().starts_with('-')) {
    // Shortens the stored field without taking it, so number() reads the same field next; a lone
    // "-" becomes empty and word() refuses it.
    fields_[field_].remove_prefix(1);
    // The negative side reaches one further, to 2^127.
    const UInt128 magnitude = number(kLargest + 1);
    if (magnitude == 0) fail("'-0' is not a whole number");
    // Negated in the unsigned type, where −2^127 is defined.
    return static_cast<Int128>(-magnitude);
  }
  return static_cast<Int128>(number(kLargest));
}

// Call this before the next line(), which drops fields left over without a word.
void FieldReader::endLine() {
  if (field_ < fields_.size()) fail(quotedField(fields_[field_]) + " is one field too many");
}

void FieldReader::endText() {
  if (!atEnd()) {
    ++lineNumber_;
    fail("one line more than the text has");
  }
}

void FieldReader::fail(const std::string& what) const {
  throw BadText("line " + std::to_string(lineNumber_) + ": " + what);
}

}  // namespace series::checkpoint
