// Text for a message box that can wrap anywhere: a message box breaks lines only between words,
// so a long typed text without blanks would run past the box's edge. Runs of more than
// kLongestUnbrokenRun characters get an invisible break opportunity (U+200B) after every
// kLongestUnbrokenRun of their characters.
#pragma once

#include <QString>

namespace app {

inline constexpr qsizetype kLongestUnbrokenRun = 40;

QString wrappableText(const QString& text);

}  // namespace app
