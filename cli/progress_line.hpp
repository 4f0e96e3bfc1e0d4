// The progress of a long run on a terminal: one line on standard error with the fraction done and
// the time left, redrawn a few times a second and erased at the end, so that nothing of it stays
// between the protocol's lines on screen. Runs shorter than half a second show nothing.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace cli {

class ProgressLine {
 public:
  using Clock = std::chrono::steady_clock;

  ProgressLine(int terminal, Clock::time_point started);
  ~ProgressLine() { clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Redraws the line when the last drawing is old enough.
  void update(double doneFraction, Clock::time_point now);
  // The number a run has been on for long (series::RunObserver::slowNumber): named on the line
  // at once; an empty q names none.
  void setSlowNumber(std::string_view q, double seconds);
  // Erases the line, if one is shown: before the protocol is written to the same screen, and at
  // the end.
  void clear();

  // "42% done, about 1 min 20 s left", the time left extrapolated from the time so far.
  static std::string text(double doneFraction, Clock::duration elapsed);
  // "42% done"
  static std::string doneFractionText(double doneFraction);
  // "; on Q = 12345678…87654321 (97 digits) for 12 s", shown after the fraction in place of the
  // time left, which a number that holds the run up makes meaningless.
  static std::string slowNumberText(std::string_view q, double seconds);

 private:
  void write(std::string_view bytes);

  int terminal_;
  Clock::time_point started_;
  Clock::time_point drawn_{};
  bool shown_ = false;
  double doneFraction_ = 0;
  std::string slowNumber_;  // its text, empty when none
};

}  // namespace cli
