// The terms of the per-class formula (residue_prime_count.hpp) by their definitions, summed leaf by
// leaf in the plainest way, for the tests of each term against the count's: the ordinary leaves S1
// with φ(·, 6) by inclusion-exclusion, the special leaves S2 with φ(v, b − 1; d) from a Fenwick
// tree per class over [1, x/z] that loses the multiples of each p_b in turn, split into the easy
// and the sieved leaves by the rule the terms share, and P2 from primesieve's primes. Also the
// cases every term is tested on and the count's own terms, run one at a time.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <numeric>
#include <primesieve.hpp>
#include <vector>

#include "count/tables/leaf_tables.hpp"
#include "count/tables/phi_wheel.hpp"
#include "count/terms/count_parts.hpp"
#include "numbers/integer_sqrt.hpp"

namespace series::count::terms_test {

// x with its y and z: y from x^(1/3) to √x, z from y to 2y; x/z from a part of one of the sieve's
// segments to several.
struct TermCase {
  std::uint64_t x, y, z;
};
inline constexpr TermCase kTermCases[] = {
    {1'000'003, 101, 101},         {1'000'003, 150, 300},          {1'000'003, 999, 1000},
    {9'876'543'211, 2'200, 4'400}, {20'000'000'000, 2'800, 2'800}, {20'000'000'000, 9'000, 18'000},
};

// #{n ≤ v : n ≡ M::residueOf(d) (mod M), gcd(n, 5·7·11·13) = 1}: φ(v, 6; d).
template <SievedModulus M>
std::int64_t wheelPhi(std::uint64_t v, int d) {
  const std::uint64_t primes[] = {5, 7, 11, 13};
  std::int64_t total = 0;
  for (unsigned subset = 0; subset < 16; ++subset) {
    std::uint64_t divisor = 1;
    int sign = 1;
    for (int i = 0; i < 4; ++i)
      if (subset & (1u << i)) divisor *= primes[i], sign = -sign;
    // The least n ≡ M::residueOf(d) (M) that divisor divides.
    std::uint64_t first = M::residueOf(d);
    while (first % divisor != 0) first += M::kModulus;
    if (v >= first)
      total += sign * static_cast<std::int64_t>((v - first) / (M::kModulus * divisor) + 1);
  }
  return total;
}

// Per-class counts of the numbers still standing in [1, limit], by prefix: a Fenwick tree per
// class over the class's numbers, n at position n / M + 1.
template <SievedModulus M>
class ClassFenwick {
 public:
  explicit ClassFenwick(std::uint64_t limit) : size_(limit / M::kModulus + 1) {
    for (auto& tree : trees_) tree.assign(size_ + 1, 0);
  }
  void add(std::uint64_t n, int delta) {
    auto& tree = trees_[M::classOf(n)];
    for (std::uint64_t i = n / M::kModulus + 1; i <= size_; i += i & (~i + 1)) tree[i] += delta;
  }
  std::int64_t countUpTo(std::uint64_t v, int cls) const {
    if (v < M::residueOf(cls)) return 0;
    std::int64_t total = 0;
    for (std::uint64_t i = (v - M::residueOf(cls)) / M::kModulus + 1; i > 0; i -= i & (~i + 1))
      total += trees_[cls][i];
    return total;
  }

 private:
  std::uint64_t size_;
  std::array<std::vector<std::int32_t>, M::kClasses> trees_;
};

// The prime factors of n ≤ limit by a smallest-prime-factor table, and μ(n).
struct Factoring {
  std::vector<std::uint32_t> lpf;
  explicit Factoring(std::uint64_t limit) : lpf(limit + 1, 0) {
    for (std::uint64_t p = 2; p <= limit; ++p)
      if (lpf[p] == 0)
        for (std::uint64_t m = p; m <= limit; m += p)
          if (lpf[m] == 0) lpf[m] = static_cast<std::uint32_t>(p);
  }
  // μ(n), or 0 when n is not squarefree or has a prime factor outside (low, high].
  int muWithPrimesIn(std::uint64_t n, std::uint64_t low, std::uint64_t high) const {
    int mu = 1;
    for (std::uint64_t rest = n; rest > 1;) {
      const std::uint64_t p = lpf[rest];
      rest /= p;
      if (rest % p == 0 || p <= low || p > high) return 0;
      mu = -mu;
    }
    return mu;
  }
};

// S1: n ≤ z, squarefree, every prime factor in (13, y], μ(n) φ(x/n, 6; c/n) for every class c.
template <SievedModulus M>
SignedCounts ordinaryLeavesByDefinition(const TermCase& c) {
  SignedCounts sum{};
  const Factoring factoring(c.z);
  for (std::uint64_t n = 1; n <= c.z; ++n) {
    const int mu = factoring.muWithPrimesIn(n, 13, c.y);
    if (mu == 0) continue;
    for (int cls = 0; cls < M::kClasses; ++cls)
      sum[cls] += mu * wheelPhi<M>(c.x / n, M::kQuotient[cls][M::classOf(n)]);
  }
  return sum;
}

// S2 with its sign, split as the terms split it.
struct SpecialLeaves {
  SignedCounts easy{}, sieved{};
};

// S2: m ≤ z < m·p_b, m squarefree with its primes in (p_b, y], φ(x/(m·p_b), b − 1) read after
// the multiples of p_7 .. p_(b−1) have left the tree. A leaf is easy when m is a prime q,
// p_b² ≥ z and v = x/(q·p_b) < p_b².
template <SievedModulus M>
SpecialLeaves specialLeavesByDefinition(const TermCase& c) {
  SpecialLeaves leaves;
  const Factoring factoring(c.z);
  std::vector<std::uint64_t> primes{0};  // primes[b] = p_b
  primesieve::generate_primes(c.y, &primes);
  const std::uint64_t limit = c.x / c.z;
  ClassFenwick<M> standing(limit);
  std::vector<bool> crossed(limit + 1, true);
  for (std::uint64_t n = 1; n <= limit; ++n)
    if (std::gcd(n, std::uint64_t{2 * 3 * 5 * 7 * 11 * 13}) == 1)
      crossed[n] = false, standing.add(n, 1);
  for (std::size_t b = kWheelPrimeCount + 1; b < primes.size(); ++b) {
    const std::uint64_t pb = primes[b];
    for (std::uint64_t m = c.z / pb + 1; m <= c.z; ++m) {
      const int mu = factoring.muWithPrimesIn(m, pb, c.y);
      if (mu == 0) continue;
      const std::uint64_t v = c.x / (m * pb);
      const bool easy = factoring.lpf[m] == m && pb * pb >= c.z && v < pb * pb;
      SignedCounts& term = easy ? leaves.easy : leaves.sieved;
      for (int cls = 0; cls < M::kClasses; ++cls)
        term[cls] -= mu * standing.countUpTo(
                              v, M::kQuotient[cls][M::kProduct[M::classOf(m)][M::classOf(pb)]]);
    }
    for (std::uint64_t n = pb; n <= limit; n += pb)
      if (!crossed[n]) crossed[n] = true, standing.add(n, -1);
  }
  return leaves;
}

// P2: primes y < p ≤ q ≤ x/p with p·q in each class.
template <SievedModulus M>
SignedCounts twoPrimeProductsByDefinition(const TermCase& c) {
  SignedCounts sum{};
  std::vector<std::uint64_t> upToXOverY;
  primesieve::generate_primes(c.x / c.y, &upToXOverY);
  std::vector<std::array<std::int64_t, M::kClasses>> below(upToXOverY.size() + 1);  // π by index
  for (std::size_t i = 0; i < upToXOverY.size(); ++i) {
    below[i + 1] = below[i];
    if (const int cls = M::classOf(upToXOverY[i]); cls >= 0) ++below[i + 1][cls];
  }
  auto piAt = [&](std::uint64_t v, int cls) {
    const auto end = std::upper_bound(upToXOverY.begin(), upToXOverY.end(), v);
    return below[static_cast<std::size_t>(end - upToXOverY.begin())][cls];
  };
  const std::uint64_t root = floorSquareRoot(c.x);
  for (const std::uint64_t p : upToXOverY) {
    if (p <= c.y || p > root) continue;
    for (int cls = 0; cls < M::kClasses; ++cls) {
      const int e = M::kQuotient[cls][M::classOf(p)];
      sum[cls] += piAt(c.x / p, e) - piAt(p - 1, e);
    }
  }
  return sum;
}

// The count's state after one term ran alone, on two threads.
template <typename RunTerm>
CountState afterTerm(const RunTerm& runTerm) {
  CountState begun;
  begun.planWorkers = 3;
  SharedCountState state(begun);
  tasks::TaskPool pool(2, nullptr);
  EXPECT_TRUE(runTerm(pool, state));
  return state.snapshot();
}

// Only the classes asked for: the terms leave the others at 0.
inline SignedCounts onlyTargets(const SignedCounts& all, const ClassList& targets) {
  SignedCounts kept{};
  for (const int c : targets) kept[c] = all[c];
  return kept;
}

// For every case: expectedOf(case) once, then check(expected, x, tables, targets) for every class
// at once and for one class, with x in 64 bits and, for the classes mod 18, in 128 bits too.
template <SievedModulus M, typename ExpectedOf, typename Check>
void forEveryCase(const ExpectedOf& expectedOf, const Check& check) {
  for (const TermCase& c : kTermCases) {
    SCOPED_TRACE(testing::Message() << "x = " << c.x << ", y = " << c.y << ", z = " << c.z);
    const auto expected = expectedOf(c);
    const LeafTables<M> tables = buildLeafTables<M>(c.y, c.z);
    ASSERT_EQ(tables.z, c.z);
    const ClassSet every = (ClassSet{1} << M::kClasses) - 1;
    for (const ClassSet classes : {every, ClassSet{1} << (M::kClasses - 2)}) {
      const ClassList targets(classes);
      check(expected, c.x, tables, targets);
      if constexpr (std::same_as<M, Mod18>) check(expected, UInt128{c.x}, tables, targets);
    }
  }
}

}  // namespace series::count::terms_test
