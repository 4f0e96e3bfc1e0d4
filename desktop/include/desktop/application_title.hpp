// The application title, formed once at start-up from the program file's name: what follows the
// last path separator, cut at its first full stop, every character after the first in lower case
// ("/opt/PRIMES.EXE" gives "Primes"). It captions every error box.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace desktop {

// separators: the system's ("/", or "\\/" on Windows). lowerCase: the toolkit's, which knows
// the case of every character; it is given the characters after the first, which stays whole
// (both units of a character beyond the BMP).
std::u16string applicationTitle(
    std::u16string_view programPath, std::u16string_view separators,
    const std::function<std::u16string(std::u16string_view)>& lowerCase);

}  // namespace desktop
