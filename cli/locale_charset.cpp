#include "locale_charset.hpp"

#include <langinfo.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace cli {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

bool isUtf8Codeset(std::string_view codeset) { return codeset == "UTF-8" || codeset == "utf8"; }

// The length of the UTF-8 sequence that starts with lead, 1 for a byte that starts none.
std::size_t utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  return lead >= 0xC2 ? 2 : 1;
}

// Converts with iconv; at a sequence it cannot take, onFailure appends what stands for it and
// returns how many input bytes that was.
template <typename OnFailure>
std::string convert(iconv_t converter, std::string_view input, OnFailure onFailure) {
  std::string out;
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  char buffer[256];
  while (inLeft > 0) {
    char* o = buffer;
    std::size_t oLeft = sizeof buffer;
    const std::size_t result = iconv(converter, &in, &inLeft, &o, &oLeft);
    out.append(buffer, static_cast<std::size_t>(o - buffer));
    if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    const std::size_t skipped = onFailure(std::string_view(in, inLeft), out);
    in += skipped;
    inLeft -= skipped;
  }
  char* o = buffer;
  std::size_t oLeft = sizeof buffer;
  iconv(converter, nullptr, nullptr, &o, &oLeft);  // a stateful charset's closing bytes
  out.append(buffer, static_cast<std::size_t>(o - buffer));
  return out;
}

std::size_t replaceUtf8Character(std::string_view rest, std::string& out) {
  out.push_back('?');
  return std::min(rest.size(), utf8SequenceLength(static_cast<unsigned char>(rest[0])));
}

std::size_t keepByte(std::string_view rest, std::string& out) {
  out.push_back(rest[0]);
  return 1;
}

}  // namespace

LocaleCharset::LocaleCharset() {
  const std::string codeset = nl_langinfo(CODESET);
  utf8_ = isUtf8Codeset(codeset);
  if (utf8_) return;
  fromUtf8_ = iconv_open((codeset + "//TRANSLIT").c_str(), "UTF-8");
  toUtf8_ = iconv_open("UTF-8", codeset.c_str());
}

LocaleCharset::~LocaleCharset() {
  if (fromUtf8_ != kNoConverter) iconv_close(fromUtf8_);
  if (toUtf8_ != kNoConverter) iconv_close(toUtf8_);
}

std::string LocaleCharset::fromUtf8(std::string_view utf8) const {
  if (utf8_) return std::string(utf8);
  if (fromUtf8_ != kNoConverter) return convert(fromUtf8_, utf8, replaceUtf8Character);
  // No converter: ASCII, which nearly every character set shares.
  std::string ascii;
  for (std::size_t i = 0; i < utf8.size();) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      ascii.push_back(utf8[i++]);
    } else {
      i += replaceUtf8Character(utf8.substr(i), ascii);
    }
  }
  return ascii;
}

std::string LocaleCharset::toUtf8(std::string_view text) const {
  if (utf8_ || toUtf8_ == kNoConverter) return std::string(text);
  return convert(toUtf8_, text, keepByte);
}

}  // namespace cli
