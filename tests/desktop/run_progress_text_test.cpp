// The progress bar's text: the share done rounded down, the time left extrapolated from the time
// so far and written in at most two units, and no estimate in the first half percent of a run;
// while one number holds the run up, that number and its time in place of the time left.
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

TEST(RunProgressTextTest, SlowNumberInPlaceOfTheTimeLeft) {
  struct Case {
    std::string q;
    double seconds;
    std::string expected;
  };
  const Case cases[] = {
      {"184467440737095516290", 4.0, "; Q = 184467440737095516290 (21 цифра), 4 с"},
      {"18446744073709551629000", 65.0, "; Q = 18446744073709551629000 (23 цифры), 1 мин 05 с"},
      {"2673771123427566225280298462053153785262757482214321977714292123913139", 12.0,
       "; Q = 26737711…23913139 (70 цифр), 12 с"},
      {std::string(111, '7'), 3.0, "; Q = 77777777…77777777 (111 цифр), 3 с"},
      {std::string(112, '7'), 7260.0, "; Q = 77777777…77777777 (112 цифр), 2 ч 01 мин"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(desktop::slowNumberText(c.q, c.seconds), c.expected) << c.q;
  }

  // The bar: the share, then the number, with no estimate of the time left.
  const auto minute = std::chrono::minutes(1);
  EXPECT_EQ(desktop::runProgressText(0.427, minute, "184467440737095516290", 4.0),
            "42 %; Q = 184467440737095516290 (21 цифра), 4 с");
  EXPECT_EQ(desktop::runProgressText(1.5, minute, "184467440737095516290", 4.0),
            "100 %; Q = 184467440737095516290 (21 цифра), 4 с");
  EXPECT_EQ(desktop::runProgressText(0.25, std::chrono::seconds(15), "", 4.0),
            "25 %, осталось около 45 с");
}

}  // namespace
