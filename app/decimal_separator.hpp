// The decimal separator of a run: the locale's decimal point when the engine's rule allows it
// (one visible ASCII character that no number holds), otherwise the full stop.
#pragma once

#include <QLocale>

namespace app {

char decimalSeparatorOf(const QLocale& locale);

}  // namespace app
