// Each term of the per-class formula (residue_prime_count.hpp) against its definition, summed
// leaf by leaf in the plainest way: the ordinary leaves S1 with φ(·, 6) by inclusion-exclusion,
// the special leaves S2 with φ(v, b − 1; d) from a Fenwick tree per class over [1, x/z] that
// loses the multiples of each p_b in turn, split into the easy and the sieved leaves by the
// rule the terms share, and P2 from primesieve's primes. Small x, several y and z, every modulus
// the count sieves by, and the 128-bit code on the same x; the terms add up to primesieve's
// count.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <numeric>
#include <primesieve.hpp>
#include <vector>

#include "count/plan/tuning.hpp"
#include "count/tables/leaf_tables.hpp"
#include "count/tables/phi_wheel.hpp"
#include "count/terms/count_parts.hpp"
#include "numbers/integer_sqrt.hpp"
#include "sieved_moduli.hpp"

namespace series::count {
namespace {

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
    std::uint64_t first =
        M::residueOf(d);  // the least n ≡ M::residueOf(d) (M) that divisor divides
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

struct Terms {
  SignedCounts ordinary{}, easy{}, sieved{}, twoPrimeProducts{};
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

// The four terms of π(x; c) = S1 + S2 + π(y; c) − [c = 1] − P2 by their definitions, for every
// class; S2 with its sign, split as the terms split it.
template <SievedModulus M>
Terms termsByDefinition(std::uint64_t x, std::uint64_t y, std::uint64_t z) {
  Terms terms;
  const Factoring factoring(z);
  std::vector<std::uint64_t> primes{0};  // primes[b] = p_b
  primesieve::generate_primes(y, &primes);
  const std::size_t a = primes.size() - 1;

  // S1: n ≤ z, squarefree, every prime factor in (13, y].
  for (std::uint64_t n = 1; n <= z; ++n) {
    const int mu = factoring.muWithPrimesIn(n, 13, y);
    if (mu == 0) continue;
    for (int c = 0; c < M::kClasses; ++c)
      terms.ordinary[c] += mu * wheelPhi<M>(x / n, M::kQuotient[c][M::classOf(n)]);
  }

  // S2: m ≤ z < m·p_b, m squarefree with its primes in (p_b, y], φ(x/(m·p_b), b − 1) read
  // after the multiples of p_7 .. p_(b−1) have left the tree.
  const std::uint64_t limit = x / z;
  ClassFenwick<M> standing(limit);
  std::vector<bool> crossed(limit + 1, true);
  for (std::uint64_t n = 1; n <= limit; ++n)
    if (std::gcd(n, std::uint64_t{2 * 3 * 5 * 7 * 11 * 13}) == 1)
      crossed[n] = false, standing.add(n, 1);
  for (std::size_t b = kWheelPrimeCount + 1; b <= a; ++b) {
    const std::uint64_t pb = primes[b];
    for (std::uint64_t m = z / pb + 1; m <= z; ++m) {
      const int mu = factoring.muWithPrimesIn(m, pb, y);
      if (mu == 0) continue;
      const std::uint64_t v = x / (m * pb);
      const bool easy = factoring.lpf[m] == m && pb * pb >= z && v < pb * pb;
      SignedCounts& term = easy ? terms.easy : terms.sieved;
      for (int c = 0; c < M::kClasses; ++c)
        term[c] -=
            mu * standing.countUpTo(v, M::kQuotient[c][M::kProduct[M::classOf(m)][M::classOf(pb)]]);
    }
    for (std::uint64_t n = pb; n <= limit; n += pb)
      if (!crossed[n]) crossed[n] = true, standing.add(n, -1);
  }

  // P2: primes y < p ≤ q ≤ x/p.
  std::vector<std::uint64_t> upToXOverY;
  primesieve::generate_primes(x / y, &upToXOverY);
  std::vector<std::array<std::int64_t, M::kClasses>> below(upToXOverY.size() + 1);  // π by index
  for (std::size_t i = 0; i < upToXOverY.size(); ++i) {
    below[i + 1] = below[i];
    if (const int cls = M::classOf(upToXOverY[i]); cls >= 0) ++below[i + 1][cls];
  }
  auto piAt = [&](std::uint64_t v, int cls) {
    const auto end = std::upper_bound(upToXOverY.begin(), upToXOverY.end(), v);
    return below[static_cast<std::size_t>(end - upToXOverY.begin())][cls];
  };
  const std::uint64_t root = floorSquareRoot(x);
  for (const std::uint64_t p : upToXOverY) {
    if (p <= y || p > root) continue;
    for (int c = 0; c < M::kClasses; ++c) {
      const int e = M::kQuotient[c][M::classOf(p)];
      terms.twoPrimeProducts[c] += piAt(x / p, e) - piAt(p - 1, e);
    }
  }
  return terms;
}

template <CountedX X, SievedModulus M>
Terms termsOfTheCount(X x, const LeafTables<M>& tables, const ClassList& targets) {
  CountState begun;
  begun.planWorkers = 3;
  SharedCountState state(begun);
  tasks::TaskPool pool(2, nullptr);
  EXPECT_TRUE(ordinaryLeaves(x, tables, targets, pool, state));
  EXPECT_TRUE(easyLeaves(x, tables, targets, pool, state));
  EXPECT_TRUE(sievedLeaves(x, tables, targets, pool, state));
  EXPECT_TRUE(twoPrimeProducts(x, tables, targets, pool, state));
  const CountState s = state.snapshot();
  Terms terms;
  terms.ordinary = s.ordinaryLeaves.sum;
  terms.easy = s.easyLeaves.sum;
  terms.sieved = s.sievedLeaves.total;
  terms.twoPrimeProducts = twoPrimeProductsOf(s.twoPrimeProducts, tables, targets);
  return terms;
}

// Only the classes asked for: the terms leave the others at 0.
SignedCounts onlyTargets(const SignedCounts& all, const ClassList& targets) {
  SignedCounts kept{};
  for (const int c : targets) kept[c] = all[c];
  return kept;
}

// For every modulus the count sieves by.
template <typename M>
class CountTerms : public testing::Test {};
TYPED_TEST_SUITE(CountTerms, SievedModuli);

TYPED_TEST(CountTerms, EachTermMatchesItsDefinition) {
  using M = TypeParam;
  struct Case {
    std::uint64_t x, y, z;
  };
  // y from x^(1/3) to √x, z from y to 2y; x/z from a part of one segment to several.
  const Case cases[] = {
      {1'000'003, 101, 101},          {1'000'003, 150, 300},
      {1'000'003, 999, 1000},         {9'876'543'211, 2'200, 4'400},
      {20'000'000'000, 2'800, 2'800}, {20'000'000'000, 9'000, 18'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x = " << c.x << ", y = " << c.y << ", z = " << c.z);
    const Terms expected = termsByDefinition<M>(c.x, c.y, c.z);
    const LeafTables<M> tables = buildLeafTables<M>(c.y, c.z);
    ASSERT_EQ(tables.z, c.z);
    const ClassSet every = (ClassSet{1} << M::kClasses) - 1;
    for (const ClassSet classes : {every, ClassSet{1} << (M::kClasses - 2)}) {
      const ClassList targets(classes);
      auto check = [&](const Terms& terms) {
        EXPECT_EQ(terms.ordinary, onlyTargets(expected.ordinary, targets));
        EXPECT_EQ(terms.easy, onlyTargets(expected.easy, targets));
        EXPECT_EQ(terms.sieved, onlyTargets(expected.sieved, targets));
        EXPECT_EQ(terms.twoPrimeProducts, onlyTargets(expected.twoPrimeProducts, targets));
      };
      check(termsOfTheCount(c.x, tables, targets));
      if constexpr (std::same_as<M, Mod18>) check(termsOfTheCount(UInt128{c.x}, tables, targets));
    }
    // The definitions themselves add up to the primes above 3.
    __int128 sum = 0;
    for (int cls = 0; cls < M::kClasses; ++cls)
      sum += expected.ordinary[cls] + expected.easy[cls] + expected.sieved[cls] +
             tables.pi.count(c.y, cls) - (cls == 0 ? 1 : 0) - expected.twoPrimeProducts[cls];
    EXPECT_EQ(static_cast<std::uint64_t>(sum), primesieve::count_primes(5, c.x));
  }
}

}  // namespace
}  // namespace series::count
