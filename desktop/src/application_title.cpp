/*
 * Makes a title from a program's path: the file name up to its first dot, with the first character
 * kept and the rest lowercased by the caller's function.
 */
#include "desktop/application_title.hpp"

#include "desktop/utf16.hpp"

namespace desktop {

std::u16string applicationTitle(
    std::u16string_view programPath, std::u16string_view separators,
    const std::function<std::u16string(std::u16string_view)>& lowerCase) {
  // Without a separator, npos + 1 wraps to 0 and the whole path is the name.
  std::u16string_view name = programPath.substr(programPath.find_last_of(separators) + 1);
  name = name.substr(0, name.find(u'.'));
  if (name.empty()) return {};
  const std::size_t first = codePointAt(name, 0).units;
  return std::u16string(name.substr(0, first)) + lowerCase(name.substr(first));
}

}  // namespace desktop
