// A count stopped part way through its terms and resumed from its recorded state gives the counts
// of the same count run straight through, and libprimecount's π(x) over the six classes; a
// state of another count is refused. The recording of summed tasks, which the ordinary leaves
// share with the easy ones but finish too fast to stop among, is tested on tasks of its own.
#include "count/state/count_state.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <primecount.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "count/plan/tuning.hpp"
#include "count/residue_prime_count.hpp"
#include "count/state/recorded_tasks.hpp"
#include "count/terms/count_parts.hpp"

namespace series::count {
namespace {

std::size_t countOf(const std::vector<bool>& finished) {
  return static_cast<std::size_t>(std::count(finished.begin(), finished.end(), true));
}
std::size_t countOf(const KeptResultsState<ProductChunkCounts>& kept) {
  return static_cast<std::size_t>(std::count_if(kept.results.begin(), kept.results.end(),
                                                [](auto& r) { return r.has_value(); }));
}

// How many of the four terms, in the order the count runs them, have every task recorded.
int termsComplete(const CountState& s) {
  if (s.ordinaryLeaves.finished.empty() ||
      countOf(s.ordinaryLeaves.finished) < s.ordinaryLeaves.finished.size())
    return 0;
  if (s.easyLeaves.finished.empty() ||
      countOf(s.easyLeaves.finished) < s.easyLeaves.finished.size())
    return 1;
  if (s.sievedLeaves.segments == 0 || s.sievedLeaves.nextSegment < s.sievedLeaves.segments)
    return 2;
  if (s.twoPrimeProducts.results.empty() ||
      countOf(s.twoPrimeProducts) < s.twoPrimeProducts.results.size())
    return 3;
  return 4;
}

// Asks to stop as soon as the recorded state meets a condition: asked after every task, so
// that the stop falls where the test wants it however fast the count runs.
class StopWhen final : public CountObserver {
 public:
  using Condition = std::function<bool(const CountState&)>;
  StopWhen(const SharedCountState& state, Condition condition)
      : state_(state), condition_(std::move(condition)) {}
  void progress(double) override {}
  bool stopRequested() override { return condition_(state_.snapshot()); }
  bool watchesEveryTask() const override { return true; }

 private:
  const SharedCountState& state_;
  Condition condition_;
};

struct StopPoint {
  const char* where;
  StopWhen::Condition condition;
  int runningTerm;  // the term left part way done: 1 easy, 2 sieved, 3 P2
};

// Tasks part way: at least one recorded and at least one not.
bool partWay(std::size_t done, std::size_t all) { return done > 0 && done < all; }
bool termPartWay(const CountState& s, int term) {
  switch (term) {
    case 1:
      return partWay(countOf(s.easyLeaves.finished), s.easyLeaves.finished.size());
    case 2:
      return partWay(s.sievedLeaves.nextSegment, s.sievedLeaves.segments);
    default:
      return partWay(countOf(s.twoPrimeProducts), s.twoPrimeProducts.results.size());
  }
}

const StopPoint kEasyLeaves{"in the easy leaves",
                            [](const CountState& s) { return countOf(s.easyLeaves.finished) >= 5; },
                            1};
const StopPoint kFirstSegments{"after the first segments",
                               [](const CountState& s) { return s.sievedLeaves.nextSegment >= 3; },
                               2};
const StopPoint kMidSegments{"in the middle of the segments",
                             [](const CountState& s) {
                               return s.sievedLeaves.segments > 0 &&
                                      2 * s.sievedLeaves.nextSegment >= s.sievedLeaves.segments;
                             },
                             2};
const StopPoint kTwoPrimeProducts{
    "in the two-prime products",
    [](const CountState& s) { return countOf(s.twoPrimeProducts) >= 20; }, 3};

template <CountedX X>
struct Case {
  X x;
  std::uint64_t y;  // 0: the tuned y
  ClassSet classes;
  unsigned threads, resumeThreads;
  std::vector<StopPoint> stops;  // in turn, each run resumed from the state the last one left
};

template <CountedX X>
std::string describe(const Case<X>& c) {
  return "x = " + std::to_string(static_cast<std::uint64_t>(c.x)) +
         (sizeof(X) > 8 ? " (128-bit)" : "") + ", classes " + std::to_string(c.classes);
}

template <CountedX X>
void expectResumedCountsEqualStraightOnes(const Case<X>& c) {
  SCOPED_TRACE(describe(c));
  const std::uint64_t y = c.y != 0 ? c.y : chooseY(c.x, ClassList(c.classes).size());
  const auto straight = primeCountsWithY(c.x, y, c.threads, nullptr, c.classes);
  ASSERT_TRUE(straight.has_value());
  if (c.classes == kAllClasses) {
    X sum = 2;  // with the primes 2 and 3
    for (const X n : *straight) sum += n;
    EXPECT_TRUE(sum == static_cast<X>(primecount::pi(static_cast<std::int64_t>(c.x))));
  }

  CountState saved;  // what a stopped run leaves, as a file would carry it to the next
  unsigned threads = c.threads;
  for (const StopPoint& stop : c.stops) {
    // The stop must fall where the case says, or it tests a resume of something else. A loaded
    // machine may run the count past it before the observer is asked again: then the same stop
    // once more from the same state.
    CountState stopped;
    for (int attempt = 1;; ++attempt) {
      SharedCountState state(saved);
      StopWhen observer(state, stop.condition);
      const bool ended =
          primeCountsWithY(c.x, y, threads, &observer, c.classes, &state).has_value();
      stopped = state.snapshot();
      if (!ended && termsComplete(stopped) == stop.runningTerm &&
          termPartWay(stopped, stop.runningTerm))
        break;
      ASSERT_LT(attempt, 3) << stop.where << ": stopped in term " << termsComplete(stopped)
                            << ", segments " << stopped.sievedLeaves.nextSegment << " of "
                            << stopped.sievedLeaves.segments << ", products "
                            << countOf(stopped.twoPrimeProducts);
    }
    saved = stopped;
    threads = c.resumeThreads;
  }
  SharedCountState state(saved);
  const auto resumed = primeCountsWithY(c.x, y, threads, nullptr, c.classes, &state);
  ASSERT_TRUE(resumed.has_value());
  EXPECT_TRUE(*resumed == *straight);
  EXPECT_EQ(termsComplete(state.snapshot()), 4);
}

TEST(CountState, ResumedCountsEqualStraightOnes) {
  // One stop after another, the first run on `threads`, each later one resumed from the last
  // one's state on `resumeThreads`. The observer is asked after every task, so x needs only
  // enough tasks in each term to stop part way. The first segment takes longest: on two
  // threads the merged prefix may leap from it to the end, so the stops after the first
  // segments run on one.
  const Case<std::uint64_t> cases[] = {
      {1'000'000'000'000ull, 0, kAllClasses, 1, 2, {kFirstSegments}},
      {999'999'999'989ull, 0, kAllClasses, 2, 1, {kEasyLeaves, kMidSegments}},
      {2'999'999'999'993ull,
       50'000,
       classSetOf(*ResidueClass::ofResidue(5)),
       2,
       1,
       {kEasyLeaves, kMidSegments, kTwoPrimeProducts}},
  };
  for (const auto& c : cases) expectResumedCountsEqualStraightOnes(c);
}

TEST(CountState, ResumedCountsPast64BitCodeEqualStraightOnes) {
  // The 128-bit count on x within 64 bits, which a straight run and π(x) check.
  const Case<UInt128> cases[] = {
      {UInt128{1'000'000'000'000ull}, 0, kAllClasses, 1, 2, {kFirstSegments}},
      {UInt128{1'000'000'000'000ull},
       20'000,
       classSetOf(*ResidueClass::ofResidue(13)),
       1,
       2,
       {kEasyLeaves, kMidSegments, kTwoPrimeProducts}},
  };
  for (const auto& c : cases) expectResumedCountsEqualStraightOnes(c);
}

// Tasks of about a millisecond each, task i adding i + 1 to class i mod 6, stopped part way and
// run again on the recorded state: each must end exactly once over the two runs, the ones
// stopped midway included, and the sum be that of all of them.
TEST(CountState, SummedTasksResumeWhereTheyStopped) {
  constexpr std::size_t kTasks = 300;
  const std::vector<double> weights(kTasks, 1.0);
  std::vector<std::atomic<int>> ended(kTasks);
  auto task = [&](tasks::TaskWorker& worker, std::size_t i, SignedCounts& sum) {
    for (int step = 0; step < 10; ++step) {
      if (worker.stopped()) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    sum[i % 6] += static_cast<__int128>(i + 1);
    ++ended[i];
    return true;
  };
  struct StopAfter final : CountObserver {
    const SharedCountState* state;
    void progress(double) override {}
    bool stopRequested() override {
      return countOf(state->snapshot().ordinaryLeaves.finished) >= kTasks / 4;
    }
  } observer;
  SharedCountState state;
  observer.state = &state;
  {
    tasks::TaskPool pool(2, &observer);
    EXPECT_FALSE(
        runSummedTasks("test tasks", pool, weights, state, &CountState::ordinaryLeaves, task));
  }
  const std::size_t recorded = countOf(state.snapshot().ordinaryLeaves.finished);
  ASSERT_GE(recorded, kTasks / 4);
  ASSERT_LT(recorded, kTasks);

  SharedCountState resumed(state.snapshot());
  tasks::TaskPool pool(2, nullptr);
  const auto sum =
      runSummedTasks("test tasks", pool, weights, resumed, &CountState::ordinaryLeaves, task);
  ASSERT_TRUE(sum.has_value());
  SignedCounts expected{};
  for (std::size_t i = 0; i < kTasks; ++i) expected[i % 6] += static_cast<__int128>(i + 1);
  EXPECT_TRUE(*sum == expected);
  for (std::size_t i = 0; i < kTasks; ++i) EXPECT_EQ(ended[i].load(), 1) << "task " << i;
}

TEST(CountState, StateOfAnotherCountIsRefused) {
  constexpr std::uint64_t x = 1'000'000'000'000ull;
  SharedCountState state;
  ASSERT_TRUE(primeCountsMod18(x, 2, nullptr, kAllClasses, &state).has_value());
  const CountState done = state.snapshot();
  const ClassSet five = classSetOf(*ResidueClass::ofResidue(5));
  const struct {
    const char* what;
    std::function<void(CountState&)> change;
    std::uint64_t x;
    ClassSet classes;
  } cases[] = {
      {"another x", [](CountState&) {}, x + 2, kAllClasses},
      {"other classes", [](CountState&) {}, x, five},
      {"easy leaves cut otherwise", [](CountState& s) { s.easyLeaves.finished.push_back(false); },
       x, kAllClasses},
      {"other segments", [](CountState& s) { ++s.sievedLeaves.segments; }, x, kAllClasses},
      // Merged up to the last segment, with counts below it for too few sieving primes.
      {"other sieving primes",
       [](CountState& s) {
         --s.sievedLeaves.nextSegment;
         s.sievedLeaves.base.assign(3, {});
       },
       x, kAllClasses},
      {"products cut otherwise", [](CountState& s) { s.twoPrimeProducts.results.pop_back(); }, x,
       kAllClasses},
  };
  for (const auto& c : cases) {
    CountState changed = done;
    c.change(changed);
    SharedCountState other(changed);
    EXPECT_THROW(primeCountsMod18(c.x, 2, nullptr, c.classes, &other), std::invalid_argument)
        << c.what;
  }
}

// A count saved under the tuning before this one resumes with the y it was planned with (a
// retuning must not throw away a long count's progress); a saved y the program never chooses is
// refused. Each count stops at its first question, once its y is settled.
TEST(CountState, CountSavedUnderTheEarlierTuningResumesWithItsY) {
  struct StopAtOnce final : CountObserver {
    void progress(double) override {}
    bool stopRequested() override { return true; }
  } stop;
  const std::uint64_t x = 5'000'000'000'000'000;
  const ClassSet one = classSetOf(*ResidueClass::ofResidue(7));
  const std::uint64_t tuned = chooseY(x, 1), earlier = earlierChosenY(x, 1);
  ASSERT_NE(tuned, earlier);
  auto savedWith = [&](std::uint64_t y) {
    CountState begun;
    begun.x = x, begun.y = y, begun.classes = one, begun.planWorkers = 2;
    return begun;
  };
  for (const std::uint64_t y : {tuned, earlier}) {
    SharedCountState state(savedWith(y));
    EXPECT_FALSE(primeCountsMod18(x, 2, &stop, one, &state).has_value()) << y;
    EXPECT_EQ(state.snapshot().y, y);
  }
  for (const std::uint64_t y : {earlier + 1, tuned - 1}) {
    SharedCountState state(savedWith(y));
    EXPECT_THROW(primeCountsMod18(x, 2, &stop, one, &state), std::invalid_argument) << y;
  }
  SharedCountState fresh;
  EXPECT_FALSE(primeCountsMod18(x, 2, &stop, one, &fresh).has_value());
  EXPECT_EQ(fresh.snapshot().y, tuned);
}

}  // namespace
}  // namespace series::count
