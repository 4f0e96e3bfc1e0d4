/*
 * Builds the Russian texts for a run's progress. runProgressText joins the percentage from
 * runShareText with the estimate of series::secondsLeft, worded by durationText; slowNumberText
 * gives a fragment that opens with a semicolon, to follow other text.
 */
#include "run_progress_text.hpp"

#include <algorithm>
#include <cstdint>

#include "series/calculation_run.hpp"
#include "series/time_left.hpp"

namespace app {
namespace {

// "45 с", "3 мин 05 с", "2 ч 10 мин", "3 дн 4 ч".
QString durationText(double seconds) {
  const series::TwoUnits units = series::twoUnitsOf(seconds);
  const auto twoDigits = [](std::int64_t value) {
    // Pads the smaller unit with a zero to two places, so 5 becomes "05".
    return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0'));
  };
  using Scale = series::TwoUnits::Scale;
  switch (units.scale) {
    case Scale::Seconds:
      return QStringLiteral("%1 с").arg(units.major);
    case Scale::MinutesAndSeconds:
      return QStringLiteral("%1 мин %2 с").arg(units.major).arg(twoDigits(units.minor));
    case Scale::HoursAndMinutes:
      return QStringLiteral("%1 ч %2 мин").arg(units.major).arg(twoDigits(units.minor));
    case Scale::DaysAndHours:
      break;
  }
  return QStringLiteral("%1 дн %2 ч").arg(units.major).arg(units.minor);
}

// "цифра", "цифры" or "цифр", as the count asks.
QString digitsWord(qsizetype count) {
  const qsizetype lastTwo = count % 100;
  const qsizetype last = count % 10;
  // 11 to 14 are tested before the last digit: 12 ends in 2 yet takes "цифр", while 22 passes this
  // line and gets "цифры".
  if (lastTwo >= 11 && lastTwo <= 14) return QStringLiteral("цифр");
  if (last == 1) return QStringLiteral("цифра");
  if (last >= 2 && last <= 4) return QStringLiteral("цифры");
  return QStringLiteral("цифр");
}

}  // namespace

QString slowNumberText(const QString& q, double seconds) {
  // The digits are shown shortened, but the count and its word come from the whole of q.
  return QStringLiteral("; Q = %1 (%2 %3), %4")
      .arg(QString::fromStdString(series::shortenedDigits(q.toStdString())))
      .arg(q.size())
      .arg(digitsWord(q.size()), durationText(seconds));
}

QString runShareText(double doneFraction) {
  // The cast cuts the fraction off, so 0.999 shows as 99 %, not 100 %.
  return QStringLiteral("%1 %").arg(static_cast<int>(std::clamp(doneFraction, 0.0, 1.0) * 100));
}

QString runProgressText(double doneFraction, std::chrono::steady_clock::duration elapsed) {
  const double done = std::clamp(doneFraction, 0.0, 1.0);
  const QString percent = runShareText(done);
  const auto left = series::secondsLeft(done, std::chrono::duration<double>(elapsed).count());
  // Without an estimate the text says that the time is still being worked out.
  if (!left) return percent + QStringLiteral(", оценка оставшегося времени…");
  return percent + QStringLiteral(", осталось около ") + durationText(*left);
}

}  // namespace app
