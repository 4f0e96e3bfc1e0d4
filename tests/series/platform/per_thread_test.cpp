// One object per thread: each thread gets its own, keeps it across calls, and the object is
// destroyed when its thread ends.
#include "platform/per_thread.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

namespace series {
namespace {

std::atomic<int> destroyed{0};
std::atomic<int> destroyedAfterItsStorage{0};

constexpr std::uint64_t kAlive = 0x5AFE5AFE5AFE5AFEu;

struct Tracked {
  // A freed object's first bytes hold the heap's own links: a destructor that runs on freed
  // storage finds the canary overwritten.
  std::uint64_t canary = kAlive;
  std::vector<int> data = std::vector<int>(1000, 7);
  ~Tracked() {
    if (canary != kAlive) destroyedAfterItsStorage.fetch_add(1);
    canary = 0;
    destroyed.fetch_add(1);
  }
};

TEST(PerThread, EachThreadHasItsOwnObjectUntilItEnds) {
  destroyed = 0;
  destroyedAfterItsStorage = 0;
  constexpr int kRounds = 50;
  constexpr int kThreads = 4;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<const Tracked*> seen(kThreads, nullptr);
    std::vector<char> stable(kThreads, 0);
    std::atomic<int> arrived{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([&seen, &stable, &arrived, i] {
        Tracked& first = perThread<Tracked>();
        first.data[0] = i;
        // Every thread holds its object before any ends, so no address can be reused.
        arrived.fetch_add(1);
        while (arrived.load() < kThreads) std::this_thread::yield();
        Tracked& again = perThread<Tracked>();
        stable[i] = &first == &again && again.data[0] == i;
        seen[i] = &first;
      });
    }
    for (std::thread& thread : threads) thread.join();
    for (int i = 0; i < kThreads; ++i) EXPECT_TRUE(stable[i]) << "thread " << i;
    EXPECT_EQ(std::set<const Tracked*>(seen.begin(), seen.end()).size(),
              static_cast<std::size_t>(kThreads));
    EXPECT_EQ(destroyed.load(), (round + 1) * kThreads) << "round " << round;
    EXPECT_EQ(destroyedAfterItsStorage.load(), 0) << "round " << round;
  }
}

}  // namespace
}  // namespace series
