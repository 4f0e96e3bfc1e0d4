// The task pool and the in-order merge on their own: every task runs once and the reduction
// adds them all, the progress rises to the phase's end, an observer that watches every task
// stops the pool after exactly the task it asks for, and results that end in any order are
// consumed in task order while a worker far ahead waits for the backlog to drain.
#include "tasks/task_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include "tasks/in_order_merge.hpp"

namespace series::tasks {
namespace {

class RecordingObserver : public ProgressObserver {
 public:
  std::vector<double> reported;
  void progress(double fraction) override { reported.push_back(fraction); }
  bool stopRequested() override { return false; }
};

TEST(TaskPool, EveryTaskRunsOnceAndTheReductionAddsThemAll) {
  constexpr std::size_t kTasks = 1000;
  for (const unsigned threads : {1u, 2u, 5u}) {
    SCOPED_TRACE(threads);
    std::vector<std::atomic<int>> runs(kTasks);
    RecordingObserver observer;
    TaskPool pool(threads, &observer);
    pool.setPhase(0.25, 0.75);
    std::vector<double> weights(kTasks);
    std::iota(weights.begin(), weights.end(), 1.0);
    const auto sum = pool.reduce<std::uint64_t>(
        weights,
        [&](TaskWorker& worker, std::size_t i, std::uint64_t& partial) {
          EXPECT_LT(worker.index(), pool.workers());
          ++runs[i];
          partial += i;
        },
        [](std::uint64_t& total, std::uint64_t partial) { total += partial; });
    ASSERT_TRUE(sum.has_value());
    EXPECT_EQ(*sum, kTasks * (kTasks - 1) / 2);
    for (std::size_t i = 0; i < kTasks; ++i) EXPECT_EQ(runs[i].load(), 1) << "task " << i;
    ASSERT_FALSE(observer.reported.empty());
    EXPECT_DOUBLE_EQ(observer.reported.back(), 0.75);
    for (std::size_t k = 0; k < observer.reported.size(); ++k) {
      EXPECT_GE(observer.reported[k], 0.25);
      if (k > 0) {
        EXPECT_GE(observer.reported[k], observer.reported[k - 1]);
      }
    }
  }
}

// Stops once `stopAfter` tasks have ended, asked after each one.
class StopAfterTasks : public ProgressObserver {
 public:
  explicit StopAfterTasks(std::size_t stopAfter) : stopAfter_(stopAfter) {}
  std::atomic<std::size_t> ended{0};
  void progress(double) override {}
  bool stopRequested() override { return ended.load() >= stopAfter_; }
  bool watchesEveryTask() const override { return true; }

 private:
  std::size_t stopAfter_;
};

TEST(TaskPool, AnObserverWatchingEveryTaskStopsItAfterThatTask) {
  // Tasks far shorter than the observer period: a clock-driven observer would see them all end.
  // On one worker the stop lands after exactly the task asked for; on two, the other worker
  // may finish the task it has begun, and starts none after.
  for (const unsigned threads : {1u, 2u}) {
    for (const std::size_t stopAfter : {1u, 7u, 40u}) {
      SCOPED_TRACE(testing::Message() << threads << " workers, stop after " << stopAfter);
      StopAfterTasks observer(stopAfter);
      TaskPool pool(threads, &observer);
      const std::vector<double> weights(100, 1.0);
      EXPECT_FALSE(pool.run(weights, [&](TaskWorker&, std::size_t) { ++observer.ended; }));
      EXPECT_TRUE(pool.stopped());
      EXPECT_GE(observer.ended.load(), stopAfter);
      EXPECT_LE(observer.ended.load(), stopAfter + threads - 1);
      // A stopped pool runs nothing more.
      EXPECT_FALSE(pool.run(weights, [&](TaskWorker&, std::size_t) { ++observer.ended; }));
      EXPECT_LE(observer.ended.load(), stopAfter + threads - 1);
    }
  }
}

TEST(InOrderMerge, ResultsAreConsumedInTaskOrderWhateverOrderTheyEndIn) {
  constexpr std::size_t kTasks = 200;
  std::vector<std::size_t> consumed;
  std::size_t mostPending = 0;
  std::atomic<std::size_t> pending{0};
  InOrderMerge<std::size_t> merge(
      [&](const std::size_t& task) {
        consumed.push_back(task);  // under the merge's lock
        --pending;
      },
      [](const std::size_t&) { return std::size_t{1}; }, /*budgetBytes=*/8, /*lead=*/4,
      /*firstTask=*/0);
  TaskPool pool(2, nullptr);
  std::mutex mostMutex;
  const std::vector<double> weights(kTasks, 1.0);
  ASSERT_TRUE(pool.run(weights, [&](TaskWorker& worker, std::size_t i) {
    merge.waitForTurn(i, worker);
    // Every tenth task is slow, so the tasks after it end first and wait for it.
    if (i % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    {
      const std::lock_guard lock(mostMutex);
      mostPending = std::max(mostPending, ++pending);
    }
    merge.put(i, std::size_t{i});
  }));
  std::vector<std::size_t> inOrder(kTasks);
  std::iota(inOrder.begin(), inOrder.end(), std::size_t{0});
  EXPECT_EQ(consumed, inOrder);
  // The budget of 8 and a lead of 4 keep the backlog small: a worker ahead waits.
  EXPECT_LE(mostPending, 8u + 4u + 2u);
}

TEST(InOrderMerge, ALaterRunMergesFromWhereTheLastOneEnded) {
  std::vector<int> consumed;
  InOrderMerge<int> merge([&](const int& value) { consumed.push_back(value); },
                          [](const int&) { return std::size_t{1}; }, 100, 2, /*firstTask=*/5);
  merge.put(7, 70);
  merge.put(6, 60);
  EXPECT_TRUE(consumed.empty());  // task 5 has not ended
  merge.put(5, 50);
  EXPECT_EQ(consumed, (std::vector<int>{50, 60, 70}));
}

}  // namespace
}  // namespace series::tasks
