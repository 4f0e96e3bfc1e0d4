/*
 * Gives the engine's rule the locale's decimal point as UTF-8, possibly several bytes.
 */
#include "decimal_separator.hpp"

#include "series/decimal_separator.hpp"

namespace app {

char decimalSeparatorOf(const QLocale& locale) {
  return series::decimalSeparatorFromLocale(locale.decimalPoint().toStdString());
}

}  // namespace app
