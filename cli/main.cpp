// primecheck-cli: one calculation run from the command line (program.hpp).
#include <clocale>

#include "program.hpp"

int main(int argc, char** argv) {
  // Only the character set follows the locale: numbers keep the C rules, and the decimal
  // separator is chosen by the options.
  std::setlocale(LC_CTYPE, "");
  return cli::runProgram(argc, argv);
}
