#include "progress_line.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "series/calculation_run.hpp"
#include "series/time_left.hpp"
#include "write_all.hpp"

namespace cli {
namespace {

using std::chrono::milliseconds;

constexpr auto kQuietStart = milliseconds(500);
constexpr auto kRedrawInterval = milliseconds(200);
// "45 s", "3 min 05 s", "2 h 10 min", "3 d 4 h".
std::string durationText(double seconds) {
  const series::TwoUnits units = series::twoUnitsOf(seconds);
  const auto major = static_cast<long long>(units.major);
  const auto minor = static_cast<long long>(units.minor);
  char text[48];
  using Scale = series::TwoUnits::Scale;
  switch (units.scale) {
    case Scale::Seconds:
      std::snprintf(text, sizeof text, "%lld s", major);
      break;
    case Scale::MinutesAndSeconds:
      std::snprintf(text, sizeof text, "%lld min %02lld s", major, minor);
      break;
    case Scale::HoursAndMinutes:
      std::snprintf(text, sizeof text, "%lld h %02lld min", major, minor);
      break;
    case Scale::DaysAndHours:
      std::snprintf(text, sizeof text, "%lld d %lld h", major, minor);
      break;
  }
  return text;
}

}  // namespace

ProgressLine::ProgressLine(int terminal, Clock::time_point started)
    : terminal_(terminal), started_(started) {}

std::string ProgressLine::doneFractionText(double doneFraction) {
  const double done = std::clamp(doneFraction, 0.0, 1.0);
  char percent[16];
  std::snprintf(percent, sizeof percent, "%d%% done", static_cast<int>(done * 100));
  return percent;
}

std::string ProgressLine::text(double doneFraction, Clock::duration elapsed) {
  const double done = std::clamp(doneFraction, 0.0, 1.0);
  const auto left = series::secondsLeft(done, std::chrono::duration<double>(elapsed).count());
  if (!left) return doneFractionText(done) + ", estimating the time left";
  return doneFractionText(done) + ", about " + durationText(*left) + " left";
}

std::string ProgressLine::slowNumberText(std::string_view q, double seconds) {
  return "; on Q = " + series::shortenedDigits(q) + " (" + std::to_string(q.size()) +
         " digits) for " + durationText(seconds);
}

void ProgressLine::setSlowNumber(std::string_view q, double seconds) {
  slowNumber_ = q.empty() ? std::string() : slowNumberText(q, seconds);
  // No fraction is told while one number holds the run up: the line is redrawn from here.
  update(doneFraction_, Clock::now());
}

void ProgressLine::update(double doneFraction, Clock::time_point now) {
  doneFraction_ = doneFraction;
  if (now - started_ < kQuietStart) return;
  if (shown_ && now - drawn_ < kRedrawInterval) return;
  // Carriage return, the text, then erase to the end of the line (a shorter text leaves no tail).
  std::string line = "\r";
  line += slowNumber_.empty() ? text(doneFraction, now - started_)
                              : doneFractionText(doneFraction) + slowNumber_;
  line += "\033[K";
  write(line);
  drawn_ = now;
  shown_ = true;
}

void ProgressLine::clear() {
  if (!shown_) return;
  write("\r\033[K");
  shown_ = false;
}

// The progress line is a courtesy: a terminal that takes no more of it does not end the run.
void ProgressLine::write(std::string_view bytes) {
  try {
    writeAll(terminal_, bytes);
  } catch (const WriteError&) {
  }
}

}  // namespace cli
