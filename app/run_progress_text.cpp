#include "run_progress_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace app {
namespace {

// Extrapolating from the first moments of a run says little.
constexpr double kLeastShareForAnEstimate = 0.005;

// "45 с", "3 мин 05 с", "2 ч 10 мин", "3 дн 4 ч": two units at most.
QString durationText(double seconds) {
  const auto whole = static_cast<std::int64_t>(std::llround(std::max(seconds, 0.0)));
  const auto twoDigits = [](std::int64_t value) {
    return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0'));
  };
  if (whole < 60) return QStringLiteral("%1 с").arg(whole);
  if (whole < 3600) return QStringLiteral("%1 мин %2 с").arg(whole / 60).arg(twoDigits(whole % 60));
  if (whole < 86400) {
    return QStringLiteral("%1 ч %2 мин").arg(whole / 3600).arg(twoDigits(whole % 3600 / 60));
  }
  return QStringLiteral("%1 дн %2 ч").arg(whole / 86400).arg(whole % 86400 / 3600);
}

}  // namespace

QString runProgressText(double doneFraction, std::chrono::steady_clock::duration elapsed) {
  const double done = std::clamp(doneFraction, 0.0, 1.0);
  const QString percent = QStringLiteral("%1 %").arg(static_cast<int>(done * 100));
  if (done < kLeastShareForAnEstimate)
    return percent + QStringLiteral(", оценка оставшегося времени…");
  const double seconds = std::chrono::duration<double>(elapsed).count();
  return percent + QStringLiteral(", осталось около ") + durationText(seconds * (1 - done) / done);
}

}  // namespace app
