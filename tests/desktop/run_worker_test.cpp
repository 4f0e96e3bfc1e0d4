// The run's worker thread as both windows use it: the lines of a run in chunks joined by the
// window's line end, the run's settings from the fields, a stop, an error, and the area's
// capacity ending a run after exactly its lines.
#include "desktop/run_worker.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "desktop/run_fields.hpp"
#include "desktop/utf16.hpp"

namespace {

using namespace std::chrono_literals;
using desktop::RunWorker;

// Every line the worker gives, joined by '\n', once the run has returned.
std::u16string drain(RunWorker& worker, const std::u16string& lineEnd = u"\n") {
  std::u16string text;
  while (!worker.drained()) {
    if (auto chunk = worker.takeChunk()) {
      if (!text.empty()) text += lineEnd;
      text += chunk->text;
    } else {
      std::this_thread::sleep_for(1ms);
    }
  }
  return text;
}

desktop::RunFields fields(std::u16string start, std::u16string end, int residue) {
  desktop::RunFields f;
  f.edit1 = std::move(start);
  f.edit2 = std::move(end);
  f.checkedResidue = residue;
  return f;
}

TEST(RunWorkerTest, SeriesLinesInOrderWithTheWindowsLineEnd) {
  desktop::RunFields f = fields(u"1", u"3", 5);
  f.checkBox3 = true;
  RunWorker worker(desktop::runInputsOf(f, '.'), 100, u"\r\n");
  const std::u16string text = drain(worker, u"\r\n");
  EXPECT_EQ(worker.ending(), RunWorker::Ending::Completed);
  EXPECT_NE(text.find(u"\r\nЧисло - 23\r\nЧисло - 41\r\nЧисло - 59"), std::u16string::npos)
      << desktop::utf8FromUtf16(text);
  EXPECT_EQ(worker.progressPermille(), 1000);
}

TEST(RunWorkerTest, ResidueAndFlagsReachTheRun) {
  desktop::RunFields f = fields(u"0", u"2", 17);
  f.checkBox1 = true;
  f.checkBox2 = true;
  const series::RunInputs inputs = desktop::runInputsOf(f, ',');
  EXPECT_EQ(inputs.startText, "0");
  EXPECT_EQ(inputs.endText, "2");
  EXPECT_EQ(inputs.residue, 17);
  EXPECT_TRUE(inputs.factorMode);
  EXPECT_TRUE(inputs.detailedReport);
  EXPECT_FALSE(inputs.seriesOnly);
  EXPECT_EQ(inputs.decimalSeparator, ',');
  EXPECT_EQ(desktop::runInputsOf(fields(u"", u"", -1), '.').residue, 0);
}

TEST(RunWorkerTest, ErrorEndsTheRunWithItsMessage) {
  RunWorker worker(desktop::runInputsOf(fields(u"abc", u"100", 1), '.'), 100);
  drain(worker);
  EXPECT_EQ(worker.ending(), RunWorker::Ending::Failed);
  EXPECT_EQ(worker.errorMessage(), "'abc' is not a valid floating point value");
}

TEST(RunWorkerTest, CapacityEndsTheRunAfterItsLines) {
  desktop::RunFields f = fields(u"1", u"1000", 1);
  f.checkBox3 = true;
  RunWorker worker(desktop::runInputsOf(f, '.'), 10);
  const std::u16string text = drain(worker);
  EXPECT_EQ(worker.ending(), RunWorker::Ending::AreaFull);
  EXPECT_EQ(std::count(text.begin(), text.end(), u'\n'), 9);
}

TEST(RunWorkerTest, StopEndsALongRunWithTheStopLine) {
  // Far more lines than may wait: the run is held back until the stop.
  desktop::RunFields f = fields(u"1", u"1e12", 1);
  f.checkBox3 = true;
  RunWorker worker(desktop::runInputsOf(f, '.'), UINT64_MAX);
  while (worker.progressPermille() == 0 && !worker.waitUntilReturned(10ms)) {
    if (auto chunk = worker.takeChunk()) break;
  }
  worker.requestStop();
  const std::u16string text = drain(worker);
  EXPECT_EQ(worker.ending(), RunWorker::Ending::Stopped);
  EXPECT_NE(text.find(u"Расчет остановлен: обработано чисел - "), std::u16string::npos);
}

}  // namespace
