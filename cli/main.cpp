// primecheck-cli: one calculation run from the command line. The protocol goes to standard
// output; an error that ends the run goes to standard error as the window's error box shows
// it, after the lines already written (exit status 1).
#include <cstdio>
#include <string>

#include "cli_options.hpp"
#include "output_encoding.hpp"
#include "series/calculation_run.hpp"
#include "series/error_box_text.hpp"
#include "series/errors.hpp"

namespace {

// Lines are gathered and written in large chunks: a detailed run makes millions of them.
class StdoutSink {
 public:
  explicit StdoutSink(cli::OutputEncoder& encoder) : encoder_(encoder) {}
  ~StdoutSink() { flush(); }

  void operator()(std::string_view line) {
    encoder_.append(line, buffer_);
    buffer_.push_back('\n');
    if (buffer_.size() >= kChunk) flush();
  }

  void flush() {
    std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
    std::fflush(stdout);
    buffer_.clear();
  }

 private:
  static constexpr std::size_t kChunk = 1 << 16;
  cli::OutputEncoder& encoder_;
  std::string buffer_;
};

}  // namespace

int main(int argc, char** argv) {
  const cli::ParseResult parsed = cli::parseCommandLine(argc, argv);
  if (!parsed.options) return parsed.exitStatus;

  cli::OutputEncoder encoder(parsed.options->encoding);
  StdoutSink sink(encoder);
  try {
    series::calculationRun(parsed.options->inputs, [&sink](std::string_view line) { sink(line); });
  } catch (const series::RunError& error) {
    sink.flush();
    std::string message;
    encoder.append(series::errorBoxText(error.what()), message);
    message.push_back('\n');
    std::fwrite(message.data(), 1, message.size(), stderr);
    return 1;
  }
  sink.flush();
  return std::ferror(stdout) ? 1 : 0;
}
