/*
 * Feeds a progress line chosen fractions and time points, so redraw timing is checked without
 * sleeping, and compares the exact bytes it writes. A temporary file stands in for the terminal:
 * the line gets its descriptor, and the helper reads it back from the start. Each line lives in an
 * inner block, because its destructor writes the final erase, which must happen before the last
 * read.
 */
#include "progress_line.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace cli {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(ProgressLine, TextGivesTheDoneFractionAndTheTimeLeft) {
  // The time left is elapsed · (1 − done) / done: 0.25 after 60 s gives 60 · 0.75 / 0.25 = 180 s,
  // or 3 min. The percentage is cut, not rounded (0.999 gives 99%), and stops at 100.
  const struct {
    double done;
    ProgressLine::Clock::duration elapsed;
    std::string text;
  } cases[] = {
      {0.0, seconds(1), "0% done, estimating the time left"},
      {0.001, seconds(30), "0% done, estimating the time left"},
      {0.5, seconds(10), "50% done, about 10 s left"},
      {0.25, seconds(60), "25% done, about 3 min 00 s left"},
      {0.1, seconds(500), "10% done, about 1 h 15 min left"},
      {0.01, seconds(3600), "1% done, about 4 d 3 h left"},
      {0.999, seconds(100), "99% done, about 0 s left"},
      {1.0, seconds(100), "100% done, about 0 s left"},
      {1.5, seconds(100), "100% done, about 0 s left"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgressLine::text(c.done, c.elapsed), c.text);
}

// Everything the line wrote to its terminal.
std::string written(std::FILE* file) {
  // Reading to the end leaves the file position there, so a line still alive appends its next
  // output.
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
  return text;
}

TEST(ProgressLine, QuietAtFirstThenRedrawnSparinglyAndErasedAtTheEnd) {
  std::FILE* terminal = std::tmpfile();
  ASSERT_NE(terminal, nullptr);
  const auto start = ProgressLine::Clock::now();
  {
    ProgressLine line(fileno(terminal), start);
    line.update(0.2, start + milliseconds(100));
    EXPECT_EQ(written(terminal), "");  // a short run shows nothing
    line.update(0.5, start + seconds(1));
    line.update(0.6, start + seconds(1) + milliseconds(50));  // too soon after the last one
    line.update(0.75, start + seconds(3));
  }
  // The update at 0.6 leaves no trace; the closing "\r\033[K" comes from the destructor.
  EXPECT_EQ(written(terminal),
            "\r50% done, about 1 s left\033[K\r75% done, about 1 s left\033[K\r\033[K");
  std::fclose(terminal);
}

// A number that holds the run up is named at once, with the fraction told last, and the name goes
// once the number is done.
TEST(ProgressLine, SlowNumberIsNamedUntilItIsDone) {
  EXPECT_EQ(ProgressLine::slowNumberText("123456789012345678901234567890", 75),
            "; on Q = 12345678…34567890 (30 digits) for 1 min 15 s");
  EXPECT_EQ(ProgressLine::slowNumberText("18446744073709551629", 4),
            "; on Q = 18446744073709551629 (20 digits) for 4 s");

  std::FILE* terminal = std::tmpfile();
  ASSERT_NE(terminal, nullptr);
  // setSlowNumber takes no time point, so the start lies in the real past.
  const auto start = ProgressLine::Clock::now() - seconds(10);
  {
    ProgressLine line(fileno(terminal), start);
    line.update(0.5, start + seconds(1));
    line.setSlowNumber("18446744073709551629", 4);
    line.setSlowNumber("", 0);
    // A second ahead of the real clock, lest this redraw come too soon after the previous one.
    line.update(0.75, ProgressLine::Clock::now() + seconds(1));
  }
  const std::string text = written(terminal);
  // Drawn at once, with the fraction told last in place of the time left.
  EXPECT_NE(text.find("\r50% done; on Q = 18446744073709551629 (20 digits) for 4 s\033[K"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\r75% done"), std::string::npos) << text;
  // Searched from the 75% redraw on, since earlier output rightly holds the name.
  EXPECT_EQ(text.find("on Q", text.find("\r75% done")), std::string::npos) << text;
  std::fclose(terminal);
}

TEST(ProgressLine, NothingShownNothingErased) {
  std::FILE* terminal = std::tmpfile();
  ASSERT_NE(terminal, nullptr);
  { ProgressLine line(fileno(terminal), ProgressLine::Clock::now()); }
  EXPECT_EQ(written(terminal), "");
  std::fclose(terminal);
}

}  // namespace
}  // namespace cli
