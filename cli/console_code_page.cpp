/*
 * Switches a Windows console's output code page for the object's lifetime, and does nothing on
 * other platforms.
 */
#include "console_code_page.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

namespace cli {

#ifdef _WIN32
ConsoleCodePage::ConsoleCodePage(unsigned codePage) {
  DWORD mode = 0;
  if (!GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) return;
  const UINT current = GetConsoleOutputCP();
  // Remembered only after a successful switch, so otherwise the destructor restores nothing.
  if (current != codePage && SetConsoleOutputCP(codePage)) previous_ = current;
}

ConsoleCodePage::~ConsoleCodePage() {
  if (previous_ != 0) SetConsoleOutputCP(previous_);
}
#else
ConsoleCodePage::ConsoleCodePage(unsigned) {}
ConsoleCodePage::~ConsoleCodePage() = default;
#endif

}  // namespace cli
