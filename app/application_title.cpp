/*
 * Bridges QString and the desktop title rule through UTF-16 strings.
 */
#include "application_title.hpp"

#include "desktop/application_title.hpp"

namespace app {

QString applicationTitle(const QString& programPath) {
  return QString::fromStdU16String(
      desktop::applicationTitle(programPath.toStdU16String(), u"/", [](std::u16string_view rest) {
        // The size is passed along because a view need not end in a null.
        return QString::fromUtf16(rest.data(), static_cast<qsizetype>(rest.size()))
            .toLower()
            .toStdU16String();
      }));
}

}  // namespace app
