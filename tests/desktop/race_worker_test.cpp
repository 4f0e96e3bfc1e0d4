// The workers' frame and the race's worker: a work's failure kept with its message, a stop that
// reaches the work and ends it when the worker goes; the race's points with the classes' counts
// mod 18, 4 and 24 (by hand from the primes below 100), a stop, and points out of order or a
// modulus the engine does not count refused as a failure.
#include "desktop/race_worker.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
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
  // The classes coprime to q ascending, counted by hand from the primes up to 10, 20 and 100.
  struct Case {
    unsigned modulus;  // 0: the default, 18
    std::vector<series::RaceCounts> expected;
  };
  const Case cases[] = {
      // 1, 5, 7, 11, 13, 17: 5 and 7; then 11 … 19; up to 97.
      {0, {{0, 1, 1, 0, 0, 0}, {1, 1, 1, 1, 1, 1}, {3, 4, 5, 4, 3, 4}}},
      {18, {{0, 1, 1, 0, 0, 0}, {1, 1, 1, 1, 1, 1}, {3, 4, 5, 4, 3, 4}}},
      // 1 and 3: 5 against 3 and 7; 5, 13, 17 against 3, 7, 11, 19; 11 against 13 to 100.
      {4, {{1, 2}, {3, 4}, {11, 13}}},
      // 1, 5, 7, 11, 13, 17, 19, 23: up to 100 only 73 and 97 in class 1, three in each other.
      {24, {{0, 1, 1, 0, 0, 0, 0, 0}, {0, 1, 1, 1, 1, 1, 1, 0}, {2, 3, 3, 3, 3, 3, 3, 3}}},
  };
  const std::vector<series::WholeNumber> xs = {10, 20, 100};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modulus);
    std::unique_ptr<desktop::RaceWorker> worker =
        c.modulus == 0 ? std::make_unique<desktop::RaceWorker>(xs)
                       : std::make_unique<desktop::RaceWorker>(xs, c.modulus);
    const std::vector<desktop::RacePoint> points = allPoints(*worker);
    ASSERT_EQ(points.size(), xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
      EXPECT_TRUE(points[i].x == xs[i]) << series::wholeNumberText(points[i].x);
      EXPECT_TRUE(points[i].counts == c.expected[i]) << series::wholeNumberText(points[i].x);
    }
    EXPECT_EQ(worker->failure(), "");
    EXPECT_FALSE(worker->stopped());
  }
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

  // The classes mod 5 are not counted sublinearly: refused too.
  desktop::RaceWorker notCounted({10, 100}, 5);
  EXPECT_TRUE(allPoints(notCounted).empty());
  EXPECT_NE(notCounted.failure(), "");
}

}  // namespace
