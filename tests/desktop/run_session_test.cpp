// The run's session as both windows have it, over a view that records what it is told and a
// clock the test moves: the controls locked for a run and given back at its end, the keys
// dropped before they are, the lines moved within a tick's budget whole and in order, the
// progress text's pace, "Стоп" after 300 ms, a stop, and the box each end of a run calls for.
#include "desktop/run_session.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "desktop/run_fields.hpp"
#include "desktop/utf16.hpp"
#include "desktop/window_texts.hpp"

namespace {

using namespace std::chrono_literals;
using desktop::FormControl;
using desktop::RunSession;
using Time = std::chrono::steady_clock::time_point;

// A clock the test sets; each reading moves it on by step.
struct FakeClock {
  Time now{};
  std::chrono::nanoseconds step{0};
  RunSession::Clock reader() {
    return [this] {
      const Time reading = now;
      now += step;
      return reading;
    };
  }
};

// What a window shows: the report's lines, which controls are enabled, and the order of calls
// that change the window's state. With a clock, showing each line takes perLine of its time.
class FakeView final : public desktop::RunView {
 public:
  FakeView() = default;
  FakeView(FakeClock& clock, std::chrono::nanoseconds perLine)
      : clock_(&clock), perLine_(perLine) {}

  void startTicks() override { log("startTicks"); }
  void stopTicks() override { log("stopTicks"); }
  void moveFocusToReport() override { log("moveFocus"); }
  void restoreFocus() override { log("restoreFocus"); }
  void setControlEnabled(FormControl control, bool enabled) override {
    disabled[control] = !enabled;
    if (enabled) log("enable");
  }
  void lockReport(bool locked) override {
    reportLocked = locked;
    log(locked ? "lockReport" : "unlockReport");
  }
  void showLines(std::u16string_view joined) override {
    ++appends;
    std::size_t at = 0;
    for (std::size_t end; (end = joined.find(u'\n', at)) != std::u16string_view::npos;
         at = end + 1) {
      lines.emplace_back(joined.substr(at, end - at));
    }
    lines.emplace_back(joined.substr(at));
    if (clock_ != nullptr) {
      clock_->now +=
          perLine_ * static_cast<long>(std::count(joined.begin(), joined.end(), u'\n') + 1);
    }
  }
  void showProgress(int value) override { permille = value; }
  void showProgressText(const std::string& text) override { progressTexts.push_back(text); }
  void showStopControls(bool shown) override {
    stopControlsShown = shown;
    if (shown) ++stopControlsShownCount;
  }
  void dropPressedKeys() override { log("dropKeys"); }
  void showErrorBox(const std::string& message) override { boxes.push_back(message); }

  bool anyLocked() const {
    return std::any_of(disabled.begin(), disabled.end(), [](const auto& e) { return e.second; });
  }
  std::size_t position(const std::string& call) const {
    return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
  }

  std::vector<std::u16string> lines;
  int appends = 0;
  std::map<FormControl, bool> disabled;
  bool reportLocked = false;
  int permille = -1;
  std::vector<std::string> progressTexts;
  bool stopControlsShown = false;
  int stopControlsShownCount = 0;
  std::vector<std::string> boxes;
  std::vector<std::string> calls;

 private:
  FakeClock* clock_ = nullptr;
  std::chrono::nanoseconds perLine_{0};

  void log(const std::string& call) {
    if (calls.empty() || calls.back() != call) calls.push_back(call);
  }
};

series::RunInputs inputs(std::u16string start, std::u16string end, bool seriesOnly = false,
                         bool detailed = false) {
  desktop::RunFields fields;
  fields.edit1 = std::move(start);
  fields.edit2 = std::move(end);
  fields.checkedResidue = 1;
  fields.checkBox2 = detailed;
  fields.checkBox3 = seriesOnly;
  return desktop::runInputsOf(fields, '.');
}

// A run far too long to finish that writes no line between its header and its end: the numbers'
// count from prime counts up to Q = 1.8·10^17.
series::RunInputs longRun() { return inputs(u"1e15", u"1e16"); }

// Polls until the condition holds; false when a minute passed first.
bool waitFor(const std::function<bool()>& condition) {
  for (auto limit = std::chrono::steady_clock::now() + 60s; !condition();) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Ticks until the run has ended, each tick once the worker has more for it or has returned.
void tickToEnd(RunSession& session) {
  while (session.running()) {
    session.waitUntilReturned(10ms);
    session.tick();
  }
}

TEST(RunSessionTest, ARunLocksItsControlsAndGivesThemBackWithTheKeysDropped) {
  FakeView view;
  FakeClock clock;
  RunSession session(view, u"\n", clock.reader());
  session.start(longRun(), 0);
  ASSERT_TRUE(session.running());
  for (const FormControl control : desktop::kRunLockedControls) EXPECT_TRUE(view.disabled[control]);
  EXPECT_FALSE(view.disabled.contains(FormControl::Button2));
  EXPECT_FALSE(view.disabled.contains(FormControl::StopButton));
  EXPECT_TRUE(view.reportLocked);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"moveFocus", "lockReport", "startTicks"}));
  // A second РАССЧИТАТЬ while the run lasts starts nothing.
  session.start(inputs(u"1", u"100"), 0);

  session.stop();
  tickToEnd(session);
  EXPECT_FALSE(view.anyLocked());
  EXPECT_FALSE(view.reportLocked);
  // The keys go before any control takes them again, with the ticks stopped first.
  EXPECT_LT(view.position("stopTicks"), view.position("dropKeys"));
  EXPECT_LT(view.position("dropKeys"), view.position("enable"));
  EXPECT_LT(view.position("enable"), view.position("restoreFocus"));
  EXPECT_EQ(view.calls.back(), "restoreFocus");
  // Stopped quietly: the stop line last, no box, the stop controls hidden.
  ASSERT_FALSE(view.lines.empty());
  EXPECT_EQ(desktop::utf8FromUtf16(view.lines.back()).rfind("Расчет остановлен: ", 0), 0u);
  EXPECT_TRUE(view.boxes.empty());
  EXPECT_FALSE(view.stopControlsShown);
}

// Ticks 15 ms apart in the clock's readings: each takes two chunks of 4096 lines, and the lines
// reach the area whole and in order, as a run taken in one piece gives them.
TEST(RunSessionTest, ATickTakesLinesWithinItsBudgetInOrder) {
  FakeView whole;
  FakeClock stopped;
  RunSession wholeSession(whole, u"\n", stopped.reader());
  wholeSession.start(inputs(u"1", u"20000", true), 0);
  tickToEnd(wholeSession);
  ASSERT_GT(whole.lines.size(), 4u * 4096);

  FakeView view;
  FakeClock clock{.step = 15ms};
  RunSession session(view, u"\n", clock.reader());
  session.start(inputs(u"1", u"20000", true), 0);
  // The first append shows the area's pace (4096 lines in 15 ms): the run may then make every
  // line ahead.
  ASSERT_TRUE(waitFor([&] { return session.runHeldBack() || session.waitUntilReturned(0ms); }));
  session.tick();
  ASSERT_TRUE(session.waitUntilReturned(60s));
  // At most two chunks are shown: at least two wait.
  const std::size_t before = view.lines.size();
  const int appendsBefore = view.appends;
  session.tick();
  EXPECT_EQ(view.lines.size() - before, 2u * 4096);
  EXPECT_EQ(view.appends - appendsBefore, 1);
  EXPECT_TRUE(session.running());
  tickToEnd(session);
  EXPECT_EQ(view.lines, whole.lines);
}

// An area that shows 10 000 lines a second (a Win32 edit control under wine) and a detailed run
// that makes them far faster: "Стоп" ends the run within a second of the area's time, and every
// line the run made is shown, the stop line counting them.
TEST(RunSessionTest, AStopEndsTheRunWithinASecondWithEveryLineShown) {
  FakeClock clock;
  FakeView view(clock, 100us);
  RunSession session(view, u"\n", clock.reader());
  session.start(inputs(u"1", u"1e12", false, true), 0);
  while (view.lines.size() < 50000) {
    ASSERT_TRUE(waitFor([&] { return session.runHeldBack(); }));
    session.tick();
  }
  // As far ahead of the area as the run may be.
  ASSERT_TRUE(waitFor([&] { return session.runHeldBack(); }));
  const Time stoppedAt = clock.now;
  session.stop();
  tickToEnd(session);
  EXPECT_LE(clock.now - stoppedAt, 1s);

  const auto numberLines =
      std::count_if(view.lines.begin(), view.lines.end(),
                    [](const auto& line) { return line.starts_with(u"Число "); });
  EXPECT_EQ(
      desktop::utf8FromUtf16(view.lines.back()),
      "Расчет остановлен: обработано чисел - " + std::to_string(numberLines) + " из 1000000000000");
}

TEST(RunSessionTest, TheBarsTextChangesAtItsPaceAndStopShowsAfter300ms) {
  FakeView view;
  FakeClock clock;
  RunSession session(view, u"\n", clock.reader());
  const Time start = clock.now;
  session.start(longRun(), 0);
  ASSERT_TRUE(session.running());
  EXPECT_EQ(view.progressTexts, std::vector<std::string>{"0 %, оценка оставшегося времени…"});
  EXPECT_FALSE(view.stopControlsShown);

  struct Step {
    std::chrono::milliseconds at;
    std::size_t texts;
    bool stopShown;
  };
  for (const Step& step :
       {Step{100ms, 1, false}, Step{249ms, 1, false}, Step{250ms, 2, false}, Step{299ms, 2, false},
        Step{300ms, 2, true}, Step{499ms, 2, true}, Step{500ms, 3, true}}) {
    clock.now = start + step.at;
    session.tick();
    EXPECT_EQ(view.progressTexts.size(), step.texts) << step.at.count();
    EXPECT_EQ(view.stopControlsShown, step.stopShown) << step.at.count();
  }
  EXPECT_EQ(view.stopControlsShownCount, 1);
  EXPECT_GE(view.permille, 0);
  session.stop();
  tickToEnd(session);
}

struct EndingCase {
  const char* name;
  series::RunInputs inputs;
  std::uint64_t limit;
  std::uint64_t linesHeld;
  std::vector<std::string> boxes;
  std::string lastLine;        // the area's last line, where the case sets one
  std::size_t linesShown = 0;  // 0: any number
};

TEST(RunSessionTest, HowARunEndedSetsTheBoxShown) {
  const std::string fullMessage = desktop::reportAreaFullMessage(10);
  const std::vector<EndingCase> cases = {
      {"completed", inputs(u"1", u"100"), 1000, 0, {}, "Исключений - 55 % ", 6},
      {"failed",
       inputs(u"abc", u"100"),
       1000,
       0,
       {"'abc' is not a valid floating point value"},
       "",
       3},
      {"area full",
       inputs(u"1", u"100", true),
       10,
       0,
       {fullMessage},
       desktop::reportAreaCutLine(10),
       11},
      {"earlier lines count",
       inputs(u"1", u"100", true),
       10,
       4,
       {fullMessage},
       desktop::reportAreaCutLine(10),
       7},
      {"exactly at the limit",
       inputs(u"1", u"100", false, true),
       106,
       0,
       {},
       "Исключений - 55 % ",
       106},
  };
  for (const EndingCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeView view;
    FakeClock clock;
    RunSession session(view, u"\n", clock.reader());
    session.setReportLineLimit(c.limit);
    session.start(c.inputs, c.linesHeld);
    tickToEnd(session);
    EXPECT_EQ(view.boxes, c.boxes);
    ASSERT_FALSE(view.lines.empty());
    EXPECT_EQ(desktop::utf8FromUtf16(view.lines.back()), c.lastLine);
    if (c.linesShown != 0) {
      EXPECT_EQ(view.lines.size(), c.linesShown);
    }
    EXPECT_FALSE(view.anyLocked());
  }
}

}  // namespace
