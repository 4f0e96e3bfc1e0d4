// The application title, formed once at start-up from the program file's name: what follows the
// last path separator, cut at its first full stop, every character after the first in lower
// case ("/opt/PRIMES.EXE" gives "Primes"). It captions every error box.
#pragma once

#include <QString>

namespace app {

QString applicationTitle(const QString& programPath);

}  // namespace app
