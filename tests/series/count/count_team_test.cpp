// A count split into slices, all run in this process through a team that hands the requests to
// countSlice and the slices' messages back: 1, 2, 3 and 7 slices give the counts of the count
// run alone and, over the six classes, libprimecount's π(x), in 64 and in 128 bits. The sieved
// leaves' segments are dealt out in runs that cover each once with about equal weight per slice;
// a stop drops the other members, and slices that come back out of order or from another count
// are refused.
#include "series/count_team.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numeric>
#include <primecount.hpp>
#include <random>
#include <stdexcept>
#include <vector>

#include "count/plan/tuning.hpp"
#include "count/residue_prime_count.hpp"
#include "count/state/work_slice.hpp"
#include "count/team/team_messages.hpp"
#include "count/terms/count_parts.hpp"

namespace series::count {
namespace {

// The other members run one after another when member 0 collects them.
class LocalTeam final : public CountTeam {
 public:
  LocalTeam(unsigned members, unsigned threads) : members_(members), threads_(threads) {}

  unsigned members() const override { return members_; }
  void start(const CountMessage& request) override { request_ = request; }
  std::optional<std::vector<CountMessage>> collect(ProgressObserver* observer) override {
    std::vector<CountMessage> states;
    for (unsigned slice = 1; slice < members_; ++slice) {
      auto state = countSlice(request_, slice, threads_, observer);
      if (!state) return std::nullopt;
      states.push_back(std::move(*state));
    }
    if (reorder) reorder(states);
    sent = states;
    return states;
  }
  void drop() noexcept override { ++drops; }

  std::function<void(std::vector<CountMessage>&)> reorder;
  std::vector<CountMessage> sent;  // the other members' states, as collected
  int drops = 0;

 private:
  unsigned members_, threads_;
  CountMessage request_;
};

std::int64_t sumOfClasses(const auto& counts) {
  std::int64_t sum = 0;
  for (const auto c : counts) sum += static_cast<std::int64_t>(c);
  return sum;
}

// everySliceSieves: the sieved leaves have segments enough to go round (at 10^13, 130).
template <CountedX X>
void expectSlicesAddUpToTheWholeCount(X x, ClassSet classes, bool everySliceSieves) {
  const std::uint64_t y = chooseY(x, ClassList(classes).size());
  const auto whole = primeCountsWithY(x, y, 2, nullptr, classes);
  ASSERT_TRUE(whole);
  if (classes == kAllClasses) {  // 2 and 3 are in no class
    EXPECT_EQ(sumOfClasses(*whole) + 2, primecount::pi(static_cast<std::int64_t>(x)));
  }
  for (const unsigned slices : {1u, 2u, 3u, 7u}) {
    SCOPED_TRACE(std::to_string(slices) + " slices");
    LocalTeam team(slices, 1);
    EXPECT_EQ(primeCountsWithY(x, y, 2, nullptr, classes, nullptr, &team), whole);
    EXPECT_EQ(team.drops, 0);
    // Every slice sieved some of the segments, the term that takes most of the time.
    for (const CountMessage& message : team.sent) {
      const CountState slice = readSlice(message);
      EXPECT_TRUE(!everySliceSieves || !slice.sievedRuns.empty()) << "slice " << slice.slice.index;
    }
  }
}

TEST(CountSlices, SlicesAddUpToTheWholeCount) {
  for (const std::uint64_t x : {std::uint64_t{1'000'000'007}, std::uint64_t{10'000'000'000'000}})
    for (const ClassSet classes : {kAllClasses, ClassSet{1}, ClassSet{0b100100}}) {
      SCOPED_TRACE("x = " + std::to_string(x) + ", classes " + std::to_string(classes));
      expectSlicesAddUpToTheWholeCount(x, classes, x >= 10'000'000'000'000);
    }
}

// The 128-bit code, which every x past 2^64 takes, on an x small enough for a test: the other
// slices count in 128 bits too.
TEST(CountSlices, SlicesAddUpInOneHundredTwentyEightBits) {
  expectSlicesAddUpToTheWholeCount(UInt128{300'000'000'000}, kAllClasses, false);
}

// Of the sieved leaves' segments, the slices' runs together cover each segment once, and no
// slice's weight passes an equal part by more than one run (the weights of the real count's
// first segments crowd like the heavy ones here).
TEST(CountSlices, SegmentsAreDealtOutInRunsOfAboutEqualWeight) {
  std::mt19937_64 random(11);
  for (int round = 0; round < 40; ++round) {
    std::vector<double> weights(2 + random() % 300);  // two heavy ones first, or not
    for (double& w : weights) w = 1 + static_cast<double>(random() % 1000);
    if (round % 2) weights[0] *= 200, weights[1] *= 150;
    const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
    const double heaviest = *std::max_element(weights.begin(), weights.end());
    for (const unsigned count : {1u, 2u, 3u, 7u, 100u})
      for (const unsigned runsPerSlice : {1u, 16u}) {
        SCOPED_TRACE(std::to_string(weights.size()) + " tasks, " + std::to_string(count) + " × " +
                     std::to_string(runsPerSlice));
        std::vector<TaskRange> all;
        for (unsigned index = 0; index < count; ++index) {
          const std::vector<TaskRange> runs = runsOfSlice({index, count}, weights, runsPerSlice);
          double weight = 0;
          for (const TaskRange& run : runs) {
            ASSERT_LT(run.begin, run.end);
            weight += std::accumulate(weights.begin() + run.begin, weights.begin() + run.end, 0.0);
          }
          const double largestRun = total / (count * runsPerSlice) + heaviest;
          EXPECT_LE(weight, total / count + largestRun + 1e-9 * total) << "slice " << index;
          all.insert(all.end(), runs.begin(), runs.end());
        }
        std::sort(all.begin(), all.end(),
                  [](const TaskRange& a, const TaskRange& b) { return a.begin < b.begin; });
        std::size_t next = 0;
        for (const TaskRange& run : all) {
          ASSERT_EQ(run.begin, next);
          next = run.end;
        }
        EXPECT_EQ(next, weights.size());
      }
  }
}

class StopAtOnce final : public ProgressObserver {
 public:
  void progress(double) override {}
  bool stopRequested() override { return true; }
};

// Member 0's own slice takes far longer than the 50 ms before its first look at the observer.
TEST(CountSlices, StopDropsTheOtherMembers) {
  const std::uint64_t x = 1'000'000'000'000'000;
  LocalTeam team(3, 1);
  StopAtOnce stop;
  EXPECT_FALSE(primeCountsWithY(x, chooseY(x, 1), 1, &stop, ClassSet{1}, nullptr, &team));
  EXPECT_EQ(team.drops, 1);
}

TEST(CountSlices, SlicesOutOfOrderOrOfAnotherCountAreRefused) {
  const std::uint64_t x = 10'000'000'000;
  const std::uint64_t y = chooseY(x, 1);
  const CountMessage otherCount = [&] {
    CountState other;
    other.x = x + 1, other.y = y, other.classes = 1, other.planWorkers = 6;
    other.slice = {1, 3};
    return sliceMessage(other);
  }();
  const std::vector<std::function<void(std::vector<CountMessage>&)>> faults = {
      [](std::vector<CountMessage>& states) { std::swap(states[0], states[1]); },
      [&](std::vector<CountMessage>& states) { states[0] = otherCount; },
      [](std::vector<CountMessage>& states) { states[1].pop_back(); },
  };
  for (const auto& fault : faults) {
    LocalTeam team(3, 1);
    team.reorder = fault;
    EXPECT_ANY_THROW(primeCountsWithY(x, y, 2, nullptr, ClassSet{1}, nullptr, &team));
  }
}

TEST(CountSlices, RequestsOutOfTheCountsRangeAreRefused) {
  const CountRequest good{
      UInt128{10'000'000'000}, chooseY(std::uint64_t{10'000'000'000}, 1), 1, 4, 2, false};
  EXPECT_EQ(readRequest(requestMessage(good)).y, good.y);
  const std::vector<std::pair<const char*, CountRequest>> bad = {
      {"y below x^(1/3)", {good.x, 2000, 1, 4, 2, false}},
      {"y above √x", {good.x, 200'000, 1, 4, 2, false}},
      {"no classes", {good.x, good.y, 0, 4, 2, false}},
      {"no workers", {good.x, good.y, 1, 0, 2, false}},
      {"x past 2^64 in 64 bits", {UInt128{1} << 70, std::uint64_t{1} << 30, 1, 4, 2, false}},
      {"x from 10^22 on", {kWideCountLimit, 25'000'000'000, 1, 4, 2, true}},
  };
  for (const auto& [what, request] : bad)
    EXPECT_THROW(readRequest(requestMessage(request)), std::invalid_argument) << what;
  CountMessage truncated = requestMessage(good);
  truncated.pop_back();
  EXPECT_THROW(readRequest(truncated), std::invalid_argument);
  EXPECT_THROW(countSlice(requestMessage(good), 2, 1, nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace series::count
