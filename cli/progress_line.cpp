#include "progress_line.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "write_all.hpp"

namespace cli {
namespace {

using std::chrono::milliseconds;

constexpr auto kQuietStart = milliseconds(500);
constexpr auto kRedrawInterval = milliseconds(200);
// Extrapolating from the first moments of a run says little.
constexpr double kLeastShareForAnEstimate = 0.005;

// "45 s", "3 min 05 s", "2 h 10 min", "3 d 4 h": two units at most.
std::string durationText(double seconds) {
  const auto whole = static_cast<std::int64_t>(std::llround(std::max(seconds, 0.0)));
  char text[48];
  if (whole < 60) {
    std::snprintf(text, sizeof text, "%lld s", static_cast<long long>(whole));
  } else if (whole < 3600) {
    std::snprintf(text, sizeof text, "%lld min %02lld s", static_cast<long long>(whole / 60),
                  static_cast<long long>(whole % 60));
  } else if (whole < 86400) {
    std::snprintf(text, sizeof text, "%lld h %02lld min", static_cast<long long>(whole / 3600),
                  static_cast<long long>(whole % 3600 / 60));
  } else {
    std::snprintf(text, sizeof text, "%lld d %lld h", static_cast<long long>(whole / 86400),
                  static_cast<long long>(whole % 86400 / 3600));
  }
  return text;
}

}  // namespace

ProgressLine::ProgressLine(int terminal, Clock::time_point started)
    : terminal_(terminal), started_(started) {}

std::string ProgressLine::text(double doneFraction, Clock::duration elapsed) {
  const double done = std::clamp(doneFraction, 0.0, 1.0);
  char percent[16];
  std::snprintf(percent, sizeof percent, "%d%% done", static_cast<int>(done * 100));
  if (done < kLeastShareForAnEstimate) return std::string(percent) + ", estimating the time left";
  const double seconds = std::chrono::duration<double>(elapsed).count();
  return std::string(percent) + ", about " + durationText(seconds * (1 - done) / done) + " left";
}

void ProgressLine::update(double doneFraction, Clock::time_point now) {
  if (now - started_ < kQuietStart) return;
  if (shown_ && now - drawn_ < kRedrawInterval) return;
  // Carriage return, the text, then erase to the end of the line (a shorter text leaves no tail).
  std::string line = "\r";
  line += text(doneFraction, now - started_);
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
