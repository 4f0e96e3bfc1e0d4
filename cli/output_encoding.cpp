#include "output_encoding.hpp"

#include <cerrno>
#include <stdexcept>

namespace cli {

OutputEncoder::OutputEncoder(OutputEncoding encoding) {
  if (encoding == OutputEncoding::Utf8) return;
  converter_ = iconv_open("CP1251", "UTF-8");
  if (converter_ == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error("the C library cannot convert UTF-8 to CP1251");
  }
}

OutputEncoder::~OutputEncoder() {
  if (converter_ != reinterpret_cast<iconv_t>(-1)) iconv_close(converter_);
}

void OutputEncoder::append(std::string_view utf8, std::string& out) {
  if (converter_ == reinterpret_cast<iconv_t>(-1)) {
    out += utf8;
    return;
  }
  // CP1251 never takes more bytes than UTF-8, so one output chunk of the input's size suffices.
  const std::size_t start = out.size();
  out.resize(start + utf8.size());
  char* input = const_cast<char*>(utf8.data());
  std::size_t inputLeft = utf8.size();
  char* output = out.data() + start;
  std::size_t outputLeft = utf8.size();
  while (inputLeft > 0) {
    if (iconv(converter_, &input, &inputLeft, &output, &outputLeft) !=
        static_cast<std::size_t>(-1)) {
      break;
    }
    if (errno != EILSEQ && errno != EINVAL) break;
    // Skip the character iconv cannot take: its lead byte and continuation bytes.
    *output++ = '?';
    --outputLeft;
    do {
      ++input;
      --inputLeft;
    } while (inputLeft > 0 && (static_cast<unsigned char>(*input) & 0xC0) == 0x80);
  }
  iconv(converter_, nullptr, nullptr, nullptr, nullptr);
  out.resize(static_cast<std::size_t>(output - out.data()));
}

}  // namespace cli
