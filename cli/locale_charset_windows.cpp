// LocaleCharset on Windows: conversions through UTF-16 with MultiByteToWideChar and
// WideCharToMultiByte; a character the code page lacks becomes '?', with no best-fit look-alike.
#include <windows.h>

#include <string>

#include "locale_charset.hpp"
#include "terminal.hpp"

namespace cli {
namespace {

std::wstring toWide(UINT codePage, std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  std::wstring wide(
      static_cast<std::size_t>(MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0)),
      L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

std::string fromWide(UINT codePage, const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const bool utf8 = codePage == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* unknown = utf8 ? nullptr : "?";
  std::string bytes(static_cast<std::size_t>(WideCharToMultiByte(codePage, flags, wide.data(), size,
                                                                 nullptr, 0, unknown, nullptr)),
                    '\0');
  WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(),
                      static_cast<int>(bytes.size()), unknown, nullptr);
  return bytes;
}

// The code page that standard error's reader sees: the console's, else the ANSI one.
UINT messageCodePage() { return isTerminal(2) ? GetConsoleOutputCP() : GetACP(); }

}  // namespace

LocaleCharset::LocaleCharset() = default;
LocaleCharset::~LocaleCharset() = default;

std::string LocaleCharset::fromUtf8(std::string_view utf8) const {
  // Asked at each message: the protocol's encoder may have switched the console meanwhile.
  const UINT codePage = messageCodePage();
  if (codePage == CP_UTF8) return std::string(utf8);
  return fromWide(codePage, toWide(CP_UTF8, utf8));
}

std::string LocaleCharset::toUtf8(std::string_view text) const {
  return fromWide(CP_UTF8, toWide(CP_ACP, text));
}

}  // namespace cli
