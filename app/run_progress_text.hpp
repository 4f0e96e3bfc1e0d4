// The progress bar's text (desktop/run_progress_text.hpp) as the Qt window shows it.
#pragma once

#include <QString>
#include <chrono>
#include <string_view>

#include "desktop/run_progress_text.hpp"

namespace app {

inline QString runProgressText(double doneFraction, std::chrono::steady_clock::duration elapsed,
                               std::string_view slowQ = {}, double slowSeconds = 0) {
  return QString::fromStdString(
      desktop::runProgressText(doneFraction, elapsed, slowQ, slowSeconds));
}

}  // namespace app
