// The bytes the command line writes: UTF-8 as the engine makes them, or the Windows Cyrillic
// code page 1251 by way of iconv.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace cli {

enum class OutputEncoding { Utf8, Cp1251 };

class OutputEncoder {
 public:
  explicit OutputEncoder(OutputEncoding encoding);
  ~OutputEncoder();
  OutputEncoder(const OutputEncoder&) = delete;
  OutputEncoder& operator=(const OutputEncoder&) = delete;

  // Appends text in the output encoding to out; a character the encoding lacks becomes '?'.
  void append(std::string_view utf8, std::string& out);

 private:
  iconv_t converter_ = reinterpret_cast<iconv_t>(-1);
};

}  // namespace cli
