#include "wrappable_text.hpp"

namespace app {

QString wrappableText(const QString& text) {
  constexpr QChar kZeroWidthSpace(0x200B);
  QString wrappable;
  wrappable.reserve(text.size() + text.size() / kLongestUnbrokenRun);
  qsizetype run = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    // A break goes between two characters, never inside a surrogate pair nor at the end.
    if (run >= kLongestUnbrokenRun && !c.isSpace() && !c.isLowSurrogate()) {
      wrappable.append(kZeroWidthSpace);
      run = 0;
    }
    wrappable.append(c);
    run = c.isSpace() ? 0 : run + 1;
  }
  return wrappable;
}

}  // namespace app
