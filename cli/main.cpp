// primecheck-cli: one calculation run from the command line (program.hpp).
#include <clocale>
#ifndef _WIN32
#include <csignal>
#endif

#include "program.hpp"

int main(int argc, char** argv) {
  // Only the character set follows the locale: numbers keep the C rules, and the decimal
  // separator is chosen by the options.
  std::setlocale(LC_CTYPE, "");
#ifndef _WIN32
  // A file that reaches its size limit (ulimit -f) fails its write with EFBIG, which the
  // program reports as any write error, rather than ending the process with a row half written
  // and a checkpoint's new file left beside it.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  return cli::runProgram(argc, argv);
}
