// LocaleCharset: the character set of the locale's LC_CTYPE (nl_langinfo(CODESET)), in which
// the texts typed on the command line arrive and messages on standard error are written. The
// program works in UTF-8 in between; under a UTF-8 locale both conversions leave text as it is.
// On Windows (locale_charset_windows.cpp) the arguments come in the ANSI code page, and messages
// go out in the console's output code page, or the ANSI one when standard error is no console.
#pragma once

#ifndef _WIN32
#include <iconv.h>
#endif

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
#ifndef _WIN32
  iconv_t fromUtf8_ = reinterpret_cast<iconv_t>(-1);
  iconv_t toUtf8_ = reinterpret_cast<iconv_t>(-1);
  bool utf8_ = true;
#endif
};

}  // namespace cli
