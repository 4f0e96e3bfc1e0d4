// The window's command line: asked only for its help or its version, the program prints them
// and ends without a window; any other arguments are Qt's, or ignored.
#pragma once

#include <optional>
#include <string>

namespace app {

// The text to print for "--help" or "--version" as the only argument; nothing otherwise.
std::optional<std::string> commandLineAnswer(int argc, const char* const* argv);

}  // namespace app
