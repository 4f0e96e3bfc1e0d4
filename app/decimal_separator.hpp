// The decimal separator of a run: the locale's decimal point when it is one ASCII character
// (the engine reads and writes single bytes), otherwise the full stop.
#pragma once

#include <QLocale>

namespace app {

char decimalSeparatorOf(const QLocale& locale);

}  // namespace app
