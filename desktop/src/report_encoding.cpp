/*
 * Encodes a report's text piece by piece. ReportBytes::next cuts a slice and the encoder turns it
 * into UTF-8 or Windows-1251 bytes, while CSV is made whole in one call. The caller repeats next
 * until it returns false, which means the end of the text or a character without a byte, kept in
 * unwritable_.
 */
#include "desktop/report_encoding.hpp"

#include <cstdio>

#include "desktop/report_csv.hpp"
#include "desktop/utf16.hpp"
#include "series/cp1251.hpp"

namespace desktop {
namespace {

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

}  // namespace

std::optional<Unwritable> ReportEncoder::append(std::u16string_view slice, std::string& out) {
  if (encoding_ != ReportEncoding::Cp1251) {
    appendUtf8FromUtf16(slice, out);
    return std::nullopt;
  }
  for (std::size_t at = 0; at < slice.size();) {
    // A pair outside the Basic Multilingual Plane has no byte either, but is named whole.
    const auto [codePoint, units] = codePointAt(slice, at);
    at += units;
    const unsigned char byte = series::cp1251Byte(codePoint);
    // U+0000 is the one character whose byte is 0.
    if (byte == 0 && codePoint != 0) return Unwritable{codePoint, lineEnds_ + 1};
    if (codePoint == u'\n') ++lineEnds_;
    out.push_back(static_cast<char>(byte));
  }
  return std::nullopt;
}

ReportBytes::ReportBytes(std::u16string_view text, ReportEncoding encoding, char decimalSeparator,
                         std::string_view csvRowEnd)
    : rest_(text),
      encoding_(encoding),
      decimalSeparator_(decimalSeparator),
      csvRowEnd_(csvRowEnd),
      encoder_(encoding) {}

bool ReportBytes::next(std::string& out) {
  out.clear();
  if (encoding_ == ReportEncoding::Csv) {
    // The records need whole lines, and are far shorter than the text: one piece.
    if (csvGiven_) return false;
    // A flag marks the end here, not an empty rest_, because an empty text still has its CSV
    // header to give.
    csvGiven_ = true;
    out = reportCsv(rest_, decimalSeparator_, csvRowEnd_);
    rest_ = {};
    return true;
  }
  if (rest_.empty() || unwritable_) return false;
  const std::u16string_view slice = rest_.substr(0, nextSliceLength(rest_));
  rest_.remove_prefix(slice.size());
  unwritable_ = encoder_.append(slice, out);
  // On a failure out may already hold the bytes that precede the character; the false result tells
  // the caller not to take them as a piece.
  return !unwritable_;
}

std::size_t nextSliceLength(std::u16string_view rest, std::size_t limit) {
  if (rest.size() <= limit) return rest.size();
  // A slice that ended on a high surrogate would split a pair, and each half would become U+FFFD.
  // With limit 4 and a pair in units 3 and 4 the slice is 3 units long. The limit must be at least
  // 2, or a leading pair gives an empty slice.
  return isHighSurrogate(rest[limit - 1]) ? limit - 1 : limit;
}

std::string unwritableReason(const Unwritable& unwritable) {
  char codePoint[16];
  std::snprintf(codePoint, sizeof codePoint, "%04X", static_cast<unsigned>(unwritable.codePoint));
  std::string character;
  appendUtf8(unwritable.codePoint, character);
  return "знака «" + character + "» (U+" + codePoint + ") в строке " +
         std::to_string(unwritable.line) +
         " нет в кодировке Windows-1251. Протокол можно сохранить в UTF-8";
}

}  // namespace desktop
