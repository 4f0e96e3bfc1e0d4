// LocaleCharset: the character set of the locale's LC_CTYPE (nl_langinfo(CODESET)), in which
// the texts typed on the command line arrive and messages on standard error are written. The
// program works in UTF-8 in between; under a UTF-8 locale both conversions leave text as it is.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace cli {

class LocaleCharset {
 public:
  // Reads the codeset of the current LC_CTYPE.
  LocaleCharset();
  ~LocaleCharset();
  LocaleCharset(const LocaleCharset&) = delete;
  LocaleCharset& operator=(const LocaleCharset&) = delete;

  // A character the locale lacks is transliterated where iconv can, otherwise it becomes '?'.
  std::string fromUtf8(std::string_view utf8) const;
  // Bytes that are not text of the locale's character set stay as they are.
  std::string toUtf8(std::string_view text) const;

 private:
  iconv_t fromUtf8_ = reinterpret_cast<iconv_t>(-1);
  iconv_t toUtf8_ = reinterpret_cast<iconv_t>(-1);
  bool utf8_ = true;
};

}  // namespace cli
