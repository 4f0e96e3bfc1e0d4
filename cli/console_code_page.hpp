// A Windows console shows the bytes a program writes in its output code page, an OEM one such
// as 866 unless the user changed it. While the protocol goes to a console, that code page is
// the output encoding's, and the user's again afterwards. Elsewhere, and when standard output
// is a file or a pipe, nothing changes.
#pragma once

namespace cli {

class ConsoleCodePage {
 public:
  // codePage: 65001 for UTF-8, 1251 for the Cyrillic code page.
  explicit ConsoleCodePage(unsigned codePage);
  ~ConsoleCodePage();
  ConsoleCodePage(const ConsoleCodePage&) = delete;
  ConsoleCodePage& operator=(const ConsoleCodePage&) = delete;

 private:
  // The code page to restore; 0 when nothing was changed. Only the Windows build changes one.
  [[maybe_unused]] unsigned previous_ = 0;
};

}  // namespace cli
