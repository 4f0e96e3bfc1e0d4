#include "application_title.hpp"

namespace app {

QString applicationTitle(const QString& programPath) {
  QString name = programPath.mid(programPath.lastIndexOf(u'/') + 1);
  const qsizetype fullStop = name.indexOf(u'.');
  if (fullStop >= 0) name.truncate(fullStop);
  // A first character of two UTF-16 units stays whole: toLower() leaves a lone surrogate as it is.
  return name.left(1) + name.mid(1).toLower();
}

}  // namespace app
