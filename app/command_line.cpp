/*
 * Decides from the arguments alone whether a text answers them; printing it and ending the program
 * are left to the caller.
 */
#include "command_line.hpp"

#include <string_view>

namespace app {

std::optional<std::string> commandLineAnswer(int argc, const char* const* argv) {
  // argc counts the program's name too, so 2 means one argument and argv[1] exists; "--help
  // --version" makes it 3 and gets no answer.
  if (argc != 2) return std::nullopt;
  const std::string_view argument = argv[1];
  if (argument == "--version") return std::string("primecheck ") + PRIMECHECK_VERSION + "\n";
  if (argument == "--help") {
    return "Usage: primecheck [--help | --version]\n"
           "\n"
           "The window of primecheck: checks the numbers Q = A + 18·X of a series for primality\n"
           "and shows their protocol. The bounds of X, the residue A and the modes are chosen in\n"
           "the window; primecheck-cli runs the same without one (primecheck-cli --help).\n"
           "\n"
           "  --help     prints this text and ends\n"
           "  --version  prints the program's version and ends\n";
  }
  return std::nullopt;
}

}  // namespace app
