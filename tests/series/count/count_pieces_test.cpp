// The pieces of the per-class prime count, each against a direct computation of its own, for
// every modulus the count sieves by where the piece depends on it: the wheel φ(v, 6; c) by
// inclusion-exclusion over the divisors of 5·7·11·13 (up to 2^64 − 1), the class sieve's counts
// by trial division far from zero, the μ·lpf table by factoring, the π(v; c) tables and windows
// by primesieve's primes, the sums of many reads (portable and, where the CPU has them, wide)
// by the reads one by one, the window leaves by their definition and the easy and sieved leaves
// read either way, the double division of the leaves and ⌊√x⌋ at the top of the range.
#include <gtest/gtest.h>

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <mutex>
#include <numeric>
#include <primesieve.hpp>
#include <random>
#include <vector>

#include "count/plan/tuning.hpp"
#include "count/tables/class_count_sums.hpp"
#include "count/tables/class_pi_window.hpp"
#include "count/tables/class_sieve.hpp"
#include "count/tables/leaf_tables.hpp"
#include "count/tables/phi_wheel.hpp"
#include "count/terms/count_parts.hpp"
#include "count/terms/prime_leaf_sums.hpp"
#include "count/terms/window_leaves.hpp"
#include "numbers/integer_sqrt.hpp"
#include "sieved_moduli.hpp"

namespace series::count {
namespace {

constexpr std::uint64_t kLargest = ~std::uint64_t{0};

// #{n ≤ v : n ≡ c (mod M), gcd(n, 5005) = 1} as Σ_{d | 5005} μ(d)·#{n ≤ v : n ≡ c (M), d | n},
// the inner count by the Chinese remainder theorem.
template <typename V>
V phiByInclusionExclusion(V v, std::uint64_t c, std::uint64_t modulus) {
  const std::uint64_t primes[] = {5, 7, 11, 13};
  __int128 total = 0;
  for (unsigned subset = 0; subset < 16; ++subset) {
    std::uint64_t d = 1;
    int sign = 1;
    for (int i = 0; i < 4; ++i)
      if (subset & (1u << i)) d *= primes[i], sign = -sign;
    std::uint64_t r = c;  // the n < M·d with n ≡ c (M) and d | n
    while (r % d != 0) r += modulus;
    const V count = v < r ? 0 : (v - r) / (modulus * d) + 1;
    total += sign * static_cast<__int128>(count);
  }
  return static_cast<V>(total);
}

// The kinds of ClassCountSums this CPU runs: the portable one, and the wide one where it can.
std::vector<bool> sumKinds() {
  std::vector<bool> kinds{false};
  if (wideReadsAvailable()) kinds.push_back(true);
  return kinds;
}

// The classes' counts at every v in [low, high) summed by the kind of sums asked for.
template <SievedModulus M, typename Pi>
ClassSums<M> sumOfReads(bool wide, const Pi& pi, std::uint64_t low, std::uint64_t high) {
  ClassSums<M> result{};
  withClassCountSums<M>(wide, [&]<typename Sums>(std::type_identity<Sums>) {
    Sums sums;
    for (std::uint64_t v = low; v < high; ++v) pi.addAll(v, sums);
    result = sums.sums();
  });
  return result;
}

// The pieces that depend on the modulus, for each one the count sieves by.
template <typename M>
class CountPiecesPerModulus : public testing::Test {};
TYPED_TEST_SUITE(CountPiecesPerModulus, SievedModuli);

TYPED_TEST(CountPiecesPerModulus, WheelPhiMatchesInclusionExclusion) {
  using M = TypeParam;
  std::vector<std::uint64_t> vs;
  for (std::uint64_t v = 0; v < 3000; ++v) vs.push_back(v);
  for (std::uint64_t v : {std::uint64_t{90089}, std::uint64_t{90090}, std::uint64_t{90091},
                          std::uint64_t{1} << 63, kLargest - 17, kLargest - 1, kLargest})
    vs.push_back(v);
  std::mt19937_64 random(7);
  for (int i = 0; i < 2000; ++i) vs.push_back(random() >> (random() % 64));
  for (std::uint64_t v : vs)
    for (int cls = 0; cls < M::kClasses; ++cls)
      ASSERT_EQ(phiWheel<M>()(v, cls), phiByInclusionExclusion(v, M::residueOf(cls), M::kModulus))
          << "v = " << v << ", c = " << M::residueOf(cls);
}

bool freeOf(std::uint64_t n, const std::vector<std::uint64_t>& primes) {
  for (std::uint64_t p : primes)
    if (n % p == 0) return false;
  return true;
}

TYPED_TEST(CountPiecesPerModulus, ClassSieveCountsMatchTrialDivision) {
  using M = TypeParam;
  constexpr std::uint64_t kM = M::kModulus;
  const std::uint32_t bits = 1 << 14;
  ClassSieve<M> sieve(bits);
  std::vector<std::uint64_t> primes;
  // Primes below 64 (crossed a word at a time), below 512 (several per counter block) and above.
  primesieve::generate_primes(17, 1100, &primes);
  // Segments at zero (the primes themselves are removed), mid-range and near the largest
  // values the count sieves for x < 2^64.
  for (const std::uint64_t low :
       {std::uint64_t{0}, kM * bits * 12345, kM * (kLargest / kM / 2000000)}) {
    sieve.reset(low);  // free of 5 .. 13 from the start
    std::vector<std::uint64_t> crossed{5, 7, 11, 13};
    for (std::size_t i = 0; i <= primes.size(); ++i) {
      if (i > 0) sieve.cross(primes[i - 1]), crossed.push_back(primes[i - 1]);
      if (!(i % 16 == 0 && i <= 64) && i != primes.size()) continue;
      sieve.countBlocks(sieve.high() - 1);
      const std::uint64_t p = crossed.back();
      for (int cls = 0; cls < M::kClasses; ++cls) {
        std::uint64_t expected = 0;
        std::uint64_t n = low + M::residueOf(cls);
        for (std::uint64_t v = low; v < sieve.high(); v += 997) {
          for (; n <= v; n += kM) expected += freeOf(n, crossed);
          ASSERT_EQ(sieve.count(v, cls), expected) << "low " << low << " v " << v << " p " << p;
        }
        for (; n < sieve.high(); n += kM) expected += freeOf(n, crossed);
        EXPECT_EQ(sieve.remaining(cls), expected);
      }
      // Every class at once, with every remainder mod M at the starts of words and blocks
      // (where some classes count up to the word before) and between them.
      std::vector<std::uint64_t> vs;
      const std::uint64_t wordAndBlockStarts[] = {0, 1, 63, 64, 65, 255, 256, 257, 4096, bits - 1};
      for (const std::uint64_t q : wordAndBlockStarts)
        for (std::uint64_t r = 0; r < kM; ++r) vs.push_back(low + kM * q + r);
      for (std::uint64_t v = low; v < sieve.high(); v += 997) vs.push_back(v);
      ClassSums<M> all{};
      for (const std::uint64_t v : vs) {
        sieve.countAll(v, all);
        for (int cls = 0; cls < M::kClasses; ++cls)
          ASSERT_EQ(all[cls], sieve.count(v, cls)) << "low " << low << " v " << v;
        for (const bool wide : sumKinds())
          ASSERT_EQ(sumOfReads<M>(wide, sieve, v, v + 1), all) << "low " << low << " v " << v;
      }
      // And summed over every v of the segment.
      ClassSums<M> sum{};
      for (std::uint64_t v = low; v < sieve.high(); ++v)
        for (int cls = 0; cls < M::kClasses; ++cls) sum[cls] += sieve.count(v, cls);
      for (const bool wide : sumKinds())
        EXPECT_EQ(sumOfReads<M>(wide, sieve, low, sieve.high()), sum) << "low " << low;
    }
  }
}

TEST(CountPieces, MuLpfTableMatchesFactoring) {
  // μ·lpf reaches up to z, beyond y, where the m with a prime factor above y (up to five times
  // one, z/y = 5.5) are left out; π(y) passes the largest lpf index the table keeps.
  const std::uint64_t y = 400000, z = 2200000;
  const LeafTables<Mod18> t = buildLeafTables<Mod18>(y, z);
  ASSERT_EQ(t.a, primesieve::count_primes(0, y));
  ASSERT_GT(t.a, static_cast<std::uint32_t>(MuLpfTable::kLargestIndex));
  std::vector<std::uint64_t> primesToZ;
  primesieve::generate_primes(z, &primesToZ);
  ASSERT_EQ(t.muLpf.lastIndex(), MuLpfTable::indexAtMost(z));
  std::int64_t expectedIndex = -1;  // of the largest m' ≤ m free of 2 .. 13
  for (std::uint64_t m = 0; m <= z; ++m) {
    if (std::gcd(m, std::uint64_t{30030}) != 1) {
      ASSERT_EQ(MuLpfTable::indexAtMost(m), expectedIndex) << "m = " << m;
      continue;
    }
    ++expectedIndex;
    ASSERT_EQ(MuLpfTable::indexAtMost(m), expectedIndex) << "m = " << m;
    ASSERT_EQ(t.muLpf.numberAt(expectedIndex), m);
    // μ and the least prime factor's index by trial division.
    int mu = 1;
    std::uint64_t rest = m, lpf = 0, mpf = 0;
    for (std::uint64_t p = 17; p * p <= rest; p += 2) {
      if (rest % p != 0) continue;
      if (lpf == 0) lpf = p;
      mpf = p;
      rest /= p;
      if (rest % p == 0) mu = 0;
      mu = -mu;
      while (rest % p == 0) rest /= p;
    }
    if (rest > 1) lpf = lpf == 0 ? rest : lpf, mpf = rest, mu = -mu;
    if (mpf > y) mu = 0;
    const std::int64_t index =
        lpf == 0 ? t.a + 1
                 : std::upper_bound(primesToZ.begin(), primesToZ.end(), lpf) - primesToZ.begin();
    ASSERT_EQ(t.muLpf.at(m), mu * std::min<std::int64_t>(index, MuLpfTable::kLargestIndex))
        << "m = " << m;
  }
}

TYPED_TEST(CountPiecesPerModulus, ClassPiTableMatchesPrimesieve) {
  using M = TypeParam;
  const std::uint64_t y = 400000;
  const LeafTables<M> t = buildLeafTables<M>(y);
  std::vector<std::uint64_t> primes;
  primesieve::generate_primes(y, &primes);
  std::array<std::uint32_t, M::kClasses> counts{};
  std::size_t next = 0;
  for (std::uint64_t v = 0; v <= y; ++v) {
    for (; next < primes.size() && primes[next] <= v; ++next)
      if (const int cls = M::classOf(primes[next]); cls >= 0) ++counts[cls];
    for (int cls = 0; cls < M::kClasses; ++cls) ASSERT_EQ(t.pi.count(v, cls), counts[cls]);
    if (v >= 17) {
      for (int cls = 0; cls < M::kClasses; ++cls) ASSERT_EQ(t.pi.countFrom17(v, cls), counts[cls]);
    }
    std::array<std::uint32_t, M::kClasses> all{};
    t.pi.countAll(v, all);
    ASSERT_EQ(all, counts) << "v = " << v;
  }
  // The primes of each class, ascending, with their upper inverses.
  for (int cls = 0; cls < M::kClasses; ++cls) {
    std::vector<std::uint32_t> ofClass;
    for (const std::uint64_t p : primes)
      if (p >= 5 && M::classOf(p) == cls) ofClass.push_back(static_cast<std::uint32_t>(p));
    EXPECT_EQ(t.classPrimes[cls].values, ofClass) << "class " << M::residueOf(cls);
    ASSERT_EQ(t.classPrimes[cls].inverses.size(), ofClass.size());
  }
}

// Windows of several lengths walked up from 0, and one far from 0: every count from the window's
// start, at every v, against primesieve's primes counted per class.
TYPED_TEST(CountPiecesPerModulus, ClassPiWindowsMatchPrimesieve) {
  using M = TypeParam;
  using ClassPiWindow = ClassPiWindow<M>;
  struct Walk {
    std::uint64_t start, end;
    std::vector<std::uint64_t> lengths;  // cycled through
  };
  const std::uint64_t farStart =
      1'000'000'000'000 / ClassPiWindow::kGroupNumbers * ClassPiWindow::kGroupNumbers;
  const Walk walks[] = {
      {0, 1'500'000, {ClassPiWindow::kGroupNumbers, 5'000, 17, 100'000, 1, 333'333}},
      {farStart, farStart + 400'000, {ClassPiWindow::kGroupNumbers * 7, 123'457}},
  };
  ClassPiWindow window;
  for (const Walk& walk : walks) {
    std::vector<std::uint64_t> primes;
    primesieve::generate_primes(walk.start, walk.end, &primes);
    std::size_t next = 0, turn = 0;
    for (std::uint64_t low = walk.start; low < walk.end;) {
      const std::uint64_t high =
          std::min(walk.end, low + walk.lengths[turn++ % walk.lengths.size()]);
      window.fill(low, high);
      std::array<std::uint64_t, M::kClasses> counts{}, all{};
      for (std::uint64_t v = low; v < high; ++v) {
        for (; next < primes.size() && primes[next] <= v; ++next)
          if (const int cls = M::classOf(primes[next]); cls >= 0) ++counts[cls];
        window.countAll(v, all);
        ASSERT_EQ(all, counts) << "window from " << low << ", v = " << v;
        for (int cls = 0; cls < M::kClasses; ++cls) ASSERT_EQ(window.count(v, cls), counts[cls]);
      }
      ASSERT_EQ(window.totals(), counts) << "window from " << low;
      // The next window starts at a group's boundary at or below this one's end (beyond it
      // after a window shorter than a group).
      low = std::max(low + ClassPiWindow::kGroupNumbers,
                     high / ClassPiWindow::kGroupNumbers * ClassPiWindow::kGroupNumbers);
      next = static_cast<std::size_t>(std::lower_bound(primes.begin(), primes.end(), low) -
                                      primes.begin());
    }
  }
}

TYPED_TEST(CountPiecesPerModulus, SumsOfReadsMatchTheReadsOneByOne) {
  using M = TypeParam;
  using ClassPiWindow = ClassPiWindow<M>;
  const LeafTables<M> t = buildLeafTables<M>(200'000);
  const std::uint64_t windowLow =
      1'000'000'000'000 / ClassPiWindow::kGroupNumbers * ClassPiWindow::kGroupNumbers;
  ClassPiWindow window;
  window.fill(windowLow, windowLow + 100'000);
  for (const bool wide : sumKinds()) {
    SCOPED_TRACE(wide ? "wide sums" : "portable sums");
    // One read at a time, through several groups (every residue, the bit boundaries).
    for (std::uint64_t v = 17; v < 5'000; ++v) {
      ClassSums<M> counts;
      for (int cls = 0; cls < M::kClasses; ++cls) counts[cls] = t.pi.count(v, cls);
      ASSERT_EQ(sumOfReads<M>(wide, TablePi<M>{t.pi}, v, v + 1), counts) << "table, v = " << v;
    }
    for (std::uint64_t v = windowLow; v < windowLow + 5'000; ++v) {
      ClassSums<M> counts;
      window.countAll(v, counts);
      ASSERT_EQ(sumOfReads<M>(wide, WindowPi<M>{window}, v, v + 1), counts) << "window, v = " << v;
    }
    // Many reads summed.
    ClassSums<M> table{}, windowSum{};
    for (std::uint64_t v = 17; v <= t.y; ++v)
      for (int cls = 0; cls < M::kClasses; ++cls) table[cls] += t.pi.count(v, cls);
    for (std::uint64_t v = window.low(); v < window.high(); ++v)
      for (int cls = 0; cls < M::kClasses; ++cls) windowSum[cls] += window.count(v, cls);
    EXPECT_EQ(sumOfReads<M>(wide, TablePi<M>{t.pi}, 17, t.y + 1), table);
    EXPECT_EQ(sumOfReads<M>(wide, WindowPi<M>{window}, window.low(), window.high()), windowSum);
  }
}

// The window leaves, as the tasks of a pool and in one pass, against their definition summed
// leaf by leaf: for p_b² > y + 1 and primes p_b < q ≤ y with v = x/(p_b·q) in [y + 1, p_b²),
// φ(v, b − 1; c/(p_b·q)) = [class 1] + π(v) − π(p_(b−1)) in that class, π from a table up to √x.
TYPED_TEST(CountPiecesPerModulus, WindowLeavesMatchTheirDefinition) {
  using M = TypeParam;
  struct Case {
    std::uint64_t x, y;
  };
  for (const Case& c : {Case{10'000'000'000'000, 30'000}, Case{2'718'281'828'459, 50'000},
                        Case{987'654'321'987, 10'000}}) {
    LeafTables<M> t = buildLeafTables<M>(c.y);
    const std::uint64_t root = floorSquareRoot(c.x);
    std::vector<std::uint32_t> primesToRoot{0};
    primesieve::generate_primes(root, &primesToRoot);
    const ClassPiTable<M> piToRoot(root, primesToRoot);
    SignedCounts expected{};
    std::uint64_t leaves = 0;
    for (std::uint32_t b = 7; b < t.a; ++b) {
      const std::uint64_t pb = t.primes[b];
      if (pb * pb <= c.y + 1) continue;
      for (std::uint32_t i = b + 1; i <= t.a; ++i) {
        const std::uint64_t q = t.primes[i], v = c.x / (pb * q);
        if (v <= c.y) break;
        if (v >= pb * pb) continue;
        ++leaves;
        for (int target = 0; target < M::kClasses; ++target) {
          const int d = M::kQuotient[target][M::kProduct[M::classOf(q)][M::classOf(pb)]];
          expected[target] += (d == 0 ? 1 : 0) + piToRoot.count(v, d) -
                              static_cast<std::int64_t>(t.pi.count(t.primes[b - 1], d));
        }
      }
    }
    ASSERT_GT(leaves, 100'000u) << c.x;  // enough for several windows and tasks
    const ClassSet every = (ClassSet{1} << M::kClasses) - 1;
    for (const ClassSet classes : {every, ClassSet{1} << (M::kClasses - 1)})
      for (const bool wide : sumKinds()) {
        t.wideReads = wide;
        const ClassList targets(classes);
        SignedCounts wanted{};
        for (const int target : targets) wanted[target] = expected[target];
        WindowLeaves<std::uint64_t, M> windows(c.x, t, targets);
        EXPECT_EQ(windows.allLeaves(), wanted) << c.x;
        std::vector<double> weights;
        windows.planTasks(3, 4.0, weights);
        EXPECT_GT(weights.size(), 1u) << c.x;
        tasks::TaskPool pool(2, nullptr);
        ASSERT_TRUE(windows.countPrimesBeforeTasks(pool));
        std::mutex mutex;
        SignedCounts sum{};
        ASSERT_TRUE(pool.run(weights, [&](tasks::TaskWorker& worker, std::size_t i) {
          SignedCounts part{};
          ASSERT_TRUE(windows.addLeavesOf(i, worker, part));
          const std::lock_guard lock(mutex);
          addCounts(sum, part);
        }));
        EXPECT_EQ(sum, wanted) << c.x;
        // The 128-bit code on the same x.
        if constexpr (std::same_as<M, Mod18>) {
          WindowLeaves<UInt128, M> wideX(c.x, t, targets);
          EXPECT_EQ(wideX.allLeaves(), wanted) << c.x;
        }
      }
  }
}

// Stops at the first chance it is given: asked after each task, it says where a stop lands.
class StopAtTheFirstAsk final : public ProgressObserver {
 public:
  void progress(double) override {}
  bool stopRequested() override { return true; }
  bool watchesEveryTask() const override { return true; }
};

// The primes before the windows' tasks are counted by tasks that hear a stop, before the easy
// leaves' own tasks are laid out (past 2^64 that count took seconds, deaf to a stop).
TYPED_TEST(CountPiecesPerModulus, AStopLandsWhileThePrimesBeforeTheWindowsAreCounted) {
  using M = TypeParam;
  const std::uint64_t x = 10'000'000'000'000;
  const LeafTables<M> t = buildLeafTables<M>(30'000);
  const ClassList targets((ClassSet{1} << M::kClasses) - 1);
  WindowLeaves<std::uint64_t, M> windows(x, t, targets);
  std::vector<double> weights;
  windows.planTasks(2, kEasyTasksPerThread, weights);
  ASSERT_GT(weights.size(), 1u);  // windows to count the primes of

  CountState begun;
  begun.planWorkers = 2;
  SharedCountState state(begun);
  StopAtTheFirstAsk stop;
  tasks::TaskPool pool(2, &stop);
  EXPECT_FALSE(easyLeaves(x, t, targets, pool, state));
  EXPECT_TRUE(state.snapshot().easyLeaves.finished.empty()) << "the easy leaves' tasks began";
}

// The easy leaves (from the table and the windows) and the sieved leaves of every class are the
// same with either kind of sums, for a 64-bit and (mod 18) a 128-bit x.
TYPED_TEST(CountPiecesPerModulus, LeavesAreTheSameWithEitherSums) {
  using M = TypeParam;
  if (!wideReadsAvailable()) GTEST_SKIP() << "this CPU has only the portable sums";
  const std::uint64_t x = 10'000'000'000'000;
  LeafTables<M> t = buildLeafTables<M>(chooseY(x, M::kClasses), 2 * chooseY(x, M::kClasses));
  const ClassList targets((ClassSet{1} << M::kClasses) - 1);
  auto leavesWith = [&]<typename X>(X at, bool wide) {
    t.wideReads = wide;
    CountState begun;
    begun.planWorkers = 2;
    SharedCountState state(begun);
    tasks::TaskPool pool(2, nullptr);
    EXPECT_TRUE(easyLeaves(at, t, targets, pool, state));
    EXPECT_TRUE(sievedLeaves(at, t, targets, pool, state));
    const CountState s = state.snapshot();
    return std::make_pair(s.easyLeaves.sum, s.sievedLeaves.total);
  };
  const auto portable = leavesWith(x, false);
  EXPECT_EQ(leavesWith(x, true), portable);
  if constexpr (std::same_as<M, Mod18>) {
    EXPECT_EQ(leavesWith(UInt128{x}, true), portable);
  }
}

TEST(CountPieces, DoubleDivisionsMatchIntegerDivision) {
  // Dividends up to 2^64 − 1 with quotients below 2^50, the leaves' range, at and next to the
  // multiples of the divisor where a rounded double would be off by one.
  std::mt19937_64 random(11);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t d = (random() >> (random() % 50)) | 1;
    const std::uint64_t quotientLimit = std::min<std::uint64_t>(kLargest / d, 1ull << 50);
    const std::uint64_t k = random() % (quotientLimit + 1);
    for (std::uint64_t n : {k * d, k * d - 1, k * d + d - 1}) {
      if (n / d >= (1ull << 50)) continue;
      ASSERT_EQ(divideSmallQuotient(n, static_cast<double>(n), d), n / d) << n << " / " << d;
      if (n >> 62 == 0 && d >> 62 == 0) {  // n + d < 2^63, as for every leaf (n = x/p_b)
        ASSERT_EQ(divideByInverse(n, static_cast<double>(n), d, 1.0 / static_cast<double>(d)),
                  n / d)
            << n << " / " << d;
      }
    }
  }
  // Below 2^53 the plain double division, with no correction: dividends next to the multiples
  // of the divisor, up to the bound itself, where the quotient's rounding comes closest to the
  // next integer.
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t n = (kExactDoubleDivisionBelow - 1) >> (random() % 40);
    const std::uint64_t d = ((random() % n) >> (random() % 50)) | 1;
    for (std::uint64_t m : {n, n - n % d, n - n % d - 1, n - n % d + d - 1}) {
      if (m >= kExactDoubleDivisionBelow) continue;
      ASSERT_EQ(divideBelowTwoTo53(static_cast<double>(m), d), m / d) << m << " / " << d;
    }
  }
  // Below 2^50 the product with the upper inverse, with no correction, at the same places; the
  // divisors reach past the largest y, 2^37.
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t n = (kExactInverseDivisionBelow - 1) >> (random() % 40);
    const std::uint64_t d = ((random() % n) >> (random() % 40)) | 1;
    const double upperInverse = upperInverseOf(d);
    for (std::uint64_t m : {n, n - n % d, n - n % d - 1, n - n % d + d - 1}) {
      if (m >= kExactInverseDivisionBelow) continue;
      ASSERT_EQ(divideBelowTwoTo50(static_cast<double>(m), upperInverse), m / d) << m << " / " << d;
      ASSERT_EQ(divideByInverse(m, static_cast<double>(m), d, upperInverse), m / d)
          << m << " / " << d;
    }
  }
  // The largest leaf dividend, ⌊(2^64 − 1)/17⌋, over divisors near the largest y.
  const std::uint64_t top = kLargest / 17;
  for (std::uint64_t d : {4294967291ull, 40000003ull, 1ull << 20}) {
    for (std::uint64_t n : {top, top - top % d, top - top % d - 1}) {
      if (n / d >= (1ull << 50)) continue;
      EXPECT_EQ(divideByInverse(n, static_cast<double>(n), d, 1.0 / static_cast<double>(d)), n / d)
          << n << " / " << d;
    }
  }
  for (std::uint64_t d : {4294967291ull, 1ull << 20, 1ull << 30}) {
    const std::uint64_t n = kLargest - kLargest % d - 1;
    ASSERT_LT(n / d, 1ull << 50);
    EXPECT_EQ(divideSmallQuotient(n, static_cast<double>(n), d), n / d);
  }
}

// The pieces that only x beyond 2^64 reaches, in 128 bits: the wheel at v up to 10^22, the double
// division of 128-bit dividends, ⌊√x⌋, and the choice of y within the bounds the wide count needs.
TEST(CountPieces, WidePiecesBeyondTwoTo64) {
  const UInt128 twoTo64 = UInt128{1} << 64;
  std::mt19937_64 random(13);
  std::vector<UInt128> vs{twoTo64 - 1, twoTo64, twoTo64 + 1, kWideCountLimit - 1};
  for (int i = 0; i < 500; ++i)
    vs.push_back(twoTo64 + (static_cast<UInt128>(random() % 600000) << 64) + random());
  for (const UInt128 v : vs)
    for (int cls = 0; cls < Mod18::kClasses; ++cls)
      ASSERT_TRUE(phiWheel<Mod18>()(v, cls) ==
                  phiByInclusionExclusion(v, Mod18::residueOf(cls), Mod18::kModulus))
          << "v = 2^64 · " << static_cast<std::uint64_t>(v >> 64) << " + "
          << static_cast<std::uint64_t>(v) << ", c = " << Mod18::residueOf(cls);

  // x/(m·p_b) for dividends x/p_b past 2^64 and quotients below 2^50.
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t d = (random() >> 20) | (1ull << 30);  // 2^30 .. 2^44
    const UInt128 n = static_cast<UInt128>(random() % (1ull << 49)) * d + random() % d;
    const UInt128 quotient = n / d;
    ASSERT_TRUE(divideSmallQuotient(n, static_cast<double>(n), d) == quotient);
    ASSERT_TRUE(divideSmallQuotient(n - n % d, static_cast<double>(n - n % d), d) == quotient);
  }

  for (const std::uint64_t r : {4294967296ull, 4294967311ull, 99999999999ull, 100000000000ull}) {
    const UInt128 square = UInt128{r} * r;
    EXPECT_EQ(floorSquareRootWide(square), r);
    EXPECT_EQ(floorSquareRootWide(square - 1), r - 1);
    EXPECT_EQ(floorSquareRootWide(square + 2 * r), r);  // (r + 1)² − 1
  }

  for (const UInt128 x : {twoTo64, twoTo64 * 1000, kWideCountLimit - 1}) {
    for (const int classCount : {1, 6}) {
      const std::uint64_t y = chooseY(x, classCount);
      const UInt128 y3 = UInt128{y} * y * y;
      EXPECT_TRUE(y3 >= x && UInt128{y} * y <= x) << classCount;
      EXPECT_TRUE(x / y < (UInt128{1} << 50)) << classCount;  // the sieve's quotients
      const std::uint64_t rootY = floorSquareRoot(y);
      EXPECT_TRUE(x / rootY < (UInt128{1} << 62)) << classCount;  // the prime leaves' x/p_b
    }
  }
}

}  // namespace
}  // namespace series::count
