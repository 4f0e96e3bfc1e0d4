// The workers' frame and the race's worker: a work's failure kept with its message, a stop that
// reaches the work and ends it when the worker goes; the race's points with the classes' counts
// (by hand from the primes below 100), a stop, and points out of order refused as a failure.
#include "desktop/race_worker.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "desktop/worker_thread.hpp"

namespace {

using namespace std::chrono_literals;

TEST(WorkerThreadTest, FailureStopAndProgress) {
  {
    desktop::WorkerThread frame;
    frame.start([&frame] {
      frame.setDoneFraction(0.25);
      throw std::runtime_error("нет памяти");
    });
    ASSERT_TRUE(frame.waitUntilReturned(60s));
    EXPECT_TRUE(frame.returned());
    EXPECT_EQ(frame.failure(), "нет памяти");
    EXPECT_EQ(frame.doneFraction(), 0.25);
  }
  {
    desktop::WorkerThread frame;
    frame.start([] {});
    ASSERT_TRUE(frame.waitUntilReturned(60s));
    EXPECT_FALSE(frame.failure());
  }
  {
    // Works until asked to stop: the request reaches it, and the frame waits for its end.
    desktop::WorkerThread frame;
    frame.start([&frame] {
      while (!frame.stopRequested()) std::this_thread::sleep_for(1ms);
    });
    EXPECT_FALSE(frame.waitUntilReturned(20ms));
    EXPECT_FALSE(frame.returned());
    frame.requestStop();
    EXPECT_TRUE(frame.waitUntilReturned(60s));
    EXPECT_FALSE(frame.failure());
  }
  // Left running: the frame's end stops it, or this test would never end.
  desktop::WorkerThread frame;
  frame.start([&frame] {
    while (!frame.stopRequested()) std::this_thread::sleep_for(1ms);
  });
}

std::vector<desktop::RacePoint> allPoints(desktop::RaceWorker& worker) {
  std::vector<desktop::RacePoint> points;
  const auto limit = std::chrono::steady_clock::now() + 120s;
  while (!worker.finished() && std::chrono::steady_clock::now() < limit) {
    for (const desktop::RacePoint& point : worker.takePoints()) points.push_back(point);
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(worker.finished());
  return points;
}

TEST(RaceWorkerTest, CountsAtEachPointInOrder) {
  desktop::RaceWorker worker({10, 20, 100});
  const std::vector<desktop::RacePoint> points = allPoints(worker);
  ASSERT_EQ(points.size(), 3u);
  // Classes 1, 5, 7, 11, 13, 17 of the primes up to x: 5 and 7; then 11 … 19; up to 97.
  const std::vector<std::pair<series::WholeNumber, series::WideResidueCounts>> expected = {
      {10, {0, 1, 1, 0, 0, 0}}, {20, {1, 1, 1, 1, 1, 1}}, {100, {3, 4, 5, 4, 3, 4}}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(points[i].x == expected[i].first) << series::wholeNumberText(points[i].x);
    EXPECT_TRUE(points[i].counts == expected[i].second) << series::wholeNumberText(points[i].x);
  }
  EXPECT_EQ(worker.failure(), "");
  EXPECT_FALSE(worker.stopped());
}

TEST(RaceWorkerTest, StopAndFailure) {
  desktop::RaceWorker stopped({10, 10'000'000'000'000'000'000u});
  stopped.requestStop();
  const std::vector<desktop::RacePoint> points = allPoints(stopped);
  EXPECT_LE(points.size(), 1u);
  EXPECT_TRUE(stopped.stopped());
  EXPECT_EQ(stopped.failure(), "");

  desktop::RaceWorker refused({100, 10});
  EXPECT_TRUE(allPoints(refused).empty());
  EXPECT_NE(refused.failure(), "");
}

}  // namespace
