// The bytes the command line writes: UTF-8 as the engine makes them, or the Windows Cyrillic
// code page 1251 from a table (the same bytes on every system, with or without iconv).
#pragma once

#include <string>
#include <string_view>

#include "console_code_page.hpp"

namespace cli {

enum class OutputEncoding { Utf8, Cp1251 };

// While an encoder lives, a Windows console on standard output shows its encoding.
class OutputEncoder {
 public:
  explicit OutputEncoder(OutputEncoding encoding);
  OutputEncoder(const OutputEncoder&) = delete;
  OutputEncoder& operator=(const OutputEncoder&) = delete;

  // Appends text in the output encoding to out; a character the encoding lacks, and a byte
  // sequence that is not UTF-8, becomes '?'.
  void append(std::string_view utf8, std::string& out);

 private:
  OutputEncoding encoding_;
  ConsoleCodePage console_;
};

}  // namespace cli
