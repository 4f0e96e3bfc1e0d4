#include "series/shown_text.hpp"

#include <algorithm>
#include <vector>

namespace series {
namespace {

constexpr std::size_t kKeptAtEachEnd = 90;
constexpr std::size_t kKeptAroundFault = 25;
constexpr std::string_view kGap = "…";

unsigned char byteAt(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]);
}

// The length of the well-formed UTF-8 character at text[i], or 0 when the bytes there are none
// (overlong forms and surrogates included).
std::size_t utf8Length(std::string_view text, std::size_t i) {
  const unsigned lead = byteAt(text, i);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned secondLow = 0x80;
  unsigned secondHigh = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) secondLow = 0xA0;
    if (lead == 0xED) secondHigh = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) secondLow = 0x90;
    if (lead == 0xF4) secondHigh = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  const unsigned second = byteAt(text, i + 1);
  if (second < secondLow || second > secondHigh) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if ((byteAt(text, i + k) & 0xC0) != 0x80) return 0;
  }
  return length;
}

void appendHex(std::string& out, std::string_view prefix, unsigned value) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  out.append(prefix);
  out.push_back(kDigits[(value >> 4) & 0xF]);
  out.push_back(kDigits[value & 0xF]);
}

// One character of the text as shown: itself, or its escape.
void appendShown(std::string& out, std::string_view character) {
  const unsigned lead = byteAt(character, 0);
  if (character.size() == 1 && (lead < 0x20 || lead >= 0x7F)) {
    appendHex(out, "\\x", lead);  // a control character, or a byte that is not UTF-8
  } else if (character.size() == 2 && lead == 0xC2 && byteAt(character, 1) <= 0x9F) {
    appendHex(out, "\\u00", byteAt(character, 1));  // C1: U+0080 … U+009F
  } else {
    out.append(character);
  }
}

}  // namespace

std::string shownText(std::string_view text, std::size_t faultAt) {
  // Each character's first byte; a byte that is not UTF-8 counts as a character of its own.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size();) {
    starts.push_back(i);
    i += std::max<std::size_t>(utf8Length(text, i), 1);
  }
  const std::size_t count = starts.size();
  const auto characterAt = [&](std::size_t k) {
    const std::size_t end = k + 1 < count ? starts[k + 1] : text.size();
    return text.substr(starts[k], end - starts[k]);
  };

  std::vector<bool> kept(count, count <= kShownTextLimit);
  if (count > kShownTextLimit) {
    for (std::size_t k = 0; k < kKeptAtEachEnd; ++k) kept[k] = kept[count - 1 - k] = true;
    if (faultAt < text.size()) {
      const auto fault = static_cast<std::size_t>(
          std::upper_bound(starts.begin(), starts.end(), faultAt) - starts.begin() - 1);
      const std::size_t from = fault > kKeptAroundFault ? fault - kKeptAroundFault : 0;
      const std::size_t to = std::min(count - 1, fault + kKeptAroundFault);
      for (std::size_t k = from; k <= to; ++k) kept[k] = true;
    }
  }

  std::string shown;
  shown.reserve(std::min(text.size(), 4 * kShownTextLimit));
  for (std::size_t k = 0; k < count; ++k) {
    if (kept[k]) {
      appendShown(shown, characterAt(k));
    } else if (kept[k - 1]) {
      shown.append(kGap);  // the first character of a gap; the ends are always kept
    }
  }
  return shown;
}

}  // namespace series
