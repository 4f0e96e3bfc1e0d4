// The window's text: the wide Win32 calls take UTF-16, as wchar_t (16 bits on Windows); the
// engine and the shared texts speak UTF-8.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "desktop/utf16.hpp"

namespace win {

inline std::u16string_view units(std::wstring_view text) {
  return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

inline std::wstring wide(std::u16string_view text) {
  return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}

inline std::wstring wide(std::string_view utf8) { return wide(desktop::utf16FromUtf8(utf8)); }

inline std::string utf8(std::wstring_view text) { return desktop::utf8FromUtf16(units(text)); }

// A control's whole text.
inline std::wstring windowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace win
