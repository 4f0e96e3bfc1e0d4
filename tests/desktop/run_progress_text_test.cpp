// The progress bar's text: the share done rounded down, the time left extrapolated from the time
// so far and written in at most two units, and no estimate in the first half percent of a run.
#include "desktop/run_progress_text.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(RunProgressTextTest, ShareAndTimeLeft) {
  struct Case {
    double done;
    double elapsedSeconds;
    std::string expected;
  };
  const std::string estimating = ", оценка оставшегося времени…";
  const Case cases[] = {
      {0.0, 0.0, "0 %" + estimating},
      {0.004, 100.0, "0 %" + estimating},
      // 1 s for 0.5 %: 199 s for the other 99.5 %.
      {0.005, 1.0, "0 %, осталось около 3 мин 19 с"},
      {0.25, 15.0, "25 %, осталось около 45 с"},
      {0.5, 59.6, "50 %, осталось около 1 мин 00 с"},
      {0.5, 7260.0, "50 %, осталось около 2 ч 01 мин"},
      // 10 h for 10 %: 90 h, 3 days and 18 hours.
      {0.1, 36000.0, "10 %, осталось около 3 дн 18 ч"},
      {0.999, 999.0, "99 %, осталось около 1 с"},
      {1.0, 60.0, "100 %, осталось около 0 с"},
      {1.5, 60.0, "100 %, осталось около 0 с"},
  };
  for (const Case& c : cases) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(c.elapsedSeconds));
    EXPECT_EQ(desktop::runProgressText(c.done, elapsed), c.expected)
        << c.done << " done after " << c.elapsedSeconds << " s";
  }
}

}  // namespace
