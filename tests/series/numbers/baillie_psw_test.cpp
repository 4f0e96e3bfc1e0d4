// Baillie-PSW against FLINT's n_is_prime and against composites known by construction. The hard
// cases are composites that pass one half of the test: strong pseudoprimes to base 2 (named ones
// and whole families found here with a plain strong test of the test's own) must fall to the
// Lucas half, Lucas pseudoprimes to the base-2 half. The batch test must give the one-number
// verdict for each of its numbers, whatever their mix and however many there are.
#include "numbers/baillie_psw.hpp"

#include <flint/ulong_extras.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "numbers/integer_sqrt.hpp"
#include "numbers/small_primes.hpp"

namespace series {
namespace {

constexpr std::uint64_t kTop = ~std::uint64_t{0};

bool flintIsPrime(std::uint64_t n) { return n_is_prime(n) != 0; }

// A plain strong probable-prime test to base 2 for odd n ≥ 3, by 128-bit remainders: the filter
// that picks the composites which get past the first half of Baillie-PSW.
bool passesStrongBase2(std::uint64_t n) {
  const auto multiply = [n](std::uint64_t a, std::uint64_t b) {
    return static_cast<std::uint64_t>(static_cast<unsigned __int128>(a) * b % n);
  };
  std::uint64_t d = n - 1;
  int twos = 0;
  for (; d % 2 == 0; d /= 2) ++twos;
  std::uint64_t x = 1;
  for (std::uint64_t base = 2, e = d; e != 0; e /= 2) {
    if (e % 2 == 1) x = multiply(x, base);
    base = multiply(base, base);
  }
  if (x == 1 || x == n - 1) return true;
  for (int r = 1; r < twos; ++r) {
    x = multiply(x, x);
    if (x == n - 1) return true;
  }
  return false;
}

// Every n in [low, high] against FLINT.
void expectWindowAgrees(std::uint64_t low, std::uint64_t high) {
  for (std::uint64_t n = low;; ++n) {
    ASSERT_EQ(isPrime(n), flintIsPrime(n)) << n;
    if (n == high) break;
  }
}

// No prime factor below 2^11: the precondition of isPrimeWithoutSmallFactors and of the batch.
bool withoutSmallFactors(std::uint64_t n) {
  if (n < 3 || n % 2 == 0) return false;
  return std::none_of(kSmallPrimes.begin(), kSmallPrimes.end(),
                      [n](const SmallPrime& p) { return p.divides(n) && n != p.prime; });
}

std::vector<std::uint64_t> withoutSmallFactorsIn(std::uint64_t low, std::uint64_t high) {
  std::vector<std::uint64_t> numbers;
  for (std::uint64_t n = low | 1;; n += 2) {
    if (withoutSmallFactors(n)) numbers.push_back(n);
    if (n >= high - 1) break;
  }
  return numbers;
}

// Both entry points where the second one's precondition (odd, no prime factor below 2^11) holds.
void expectVerdict(std::uint64_t n, bool prime) {
  EXPECT_EQ(isPrime(n), prime) << n;
  if (withoutSmallFactors(n)) {
    EXPECT_EQ(isPrimeWithoutSmallFactors(n), prime) << n;
  }
}

// The batch over numbers and over pieces of it of every length up to 11 (so every remainder
// by the lane count, and a single number), against the one-number test.
void expectBatchAgrees(const std::vector<std::uint64_t>& numbers) {
  std::vector<std::uint8_t> verdicts(numbers.size(), 2);
  arePrimeWithoutSmallFactors(numbers, verdicts);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    ASSERT_EQ(verdicts[i], isPrimeWithoutSmallFactors(numbers[i]) ? 1 : 0) << numbers[i];
    ASSERT_EQ(verdicts[i], flintIsPrime(numbers[i]) ? 1 : 0) << numbers[i];
  }
  for (std::size_t length = 0; length <= 11; ++length) {
    for (std::size_t start = 0; start + length <= numbers.size(); start += length + 3) {
      const std::span<const std::uint64_t> piece(numbers.data() + start, length);
      std::vector<std::uint8_t> pieceVerdicts(length + 1, 2);
      arePrimeWithoutSmallFactors(piece, std::span(pieceVerdicts).first(length));
      ASSERT_EQ(pieceVerdicts[length], 2) << "wrote past the end";
      for (std::size_t i = 0; i < length; ++i) {
        ASSERT_EQ(pieceVerdicts[i], verdicts[start + i]) << piece[i] << " in a batch of " << length;
      }
    }
  }
}

TEST(PrimeTest, EveryNumberInWindowsAcrossTheRange) {
  expectWindowAgrees(0, 1 << 20);
  // Around the bound below which isPrimeWithoutSmallFactors needs no test, 2^22.
  expectWindowAgrees((1 << 22) - 5000, (1 << 22) + 5000);
  expectWindowAgrees((std::uint64_t{1} << 32) - 20000, (std::uint64_t{1} << 32) + 20000);
  expectWindowAgrees((std::uint64_t{1} << 53) - 20000, (std::uint64_t{1} << 53) + 20000);
  expectWindowAgrees((std::uint64_t{1} << 63) - 20000, (std::uint64_t{1} << 63) + 20000);
  expectWindowAgrees(kTop - 40000, kTop);
}

TEST(PrimeTest, RandomNumbersOfEveryLength) {
  std::mt19937_64 random(15);
  for (int bits = 2; bits <= 64; ++bits) {
    const std::uint64_t high = bits == 64 ? kTop : (std::uint64_t{1} << bits) - 1;
    std::uniform_int_distribution<std::uint64_t> draw(high / 2 + 1, high);
    for (int i = 0; i < 3000; ++i) {
      const std::uint64_t n = draw(random) | 1;
      ASSERT_EQ(isPrime(n), flintIsPrime(n)) << n;
    }
  }
}

TEST(PrimeTest, PrimesNearTheTop) {
  // The largest primes below 2^64 and 2^32, and the largest prime below 2^63.
  for (std::uint64_t p :
       {kTop - 58, kTop - 82, kTop - 94, kTop - 178, (std::uint64_t{1} << 63) - 25,
        std::uint64_t{4294967291}, std::uint64_t{4294967279}}) {
    ASSERT_TRUE(flintIsPrime(p)) << p;
    expectVerdict(p, true);
  }
}

// Composites that pass the strong test to every one of the first several prime bases (the
// smallest such for 2, for 2 and 3, … up to the bases to 37), base-2 strong pseudoprimes,
// Carmichael numbers and Lucas pseudoprimes (strong and extra strong): each fools one half.
TEST(PrimeTest, NamedPseudoprimesAreComposite) {
  const std::uint64_t composites[] = {
      // Strong pseudoprimes to many bases.
      2047, 1373653, 25326001, 3215031751, 2152302898747, 3474749660383, 341550071728321,
      3825123056546413051,
      // Further strong pseudoprimes to base 2.
      3277, 4033, 4681, 8321, 15841, 29341, 42799, 49141, 52633, 65281, 74665, 80581, 85489,
      // Carmichael numbers.
      561, 1105, 1729, 2465, 2821, 6601, 8911, 41041, 62745, 63973, 75361, 101101, 126217,
      // Strong Lucas pseudoprimes.
      5459, 5777, 10877, 16109, 18971, 22499, 24569, 25199, 40309, 58519, 75077, 97439,
      // Extra strong Lucas pseudoprimes.
      989, 3239, 27971, 29681, 30739, 31631, 39059, 72389, 73919, 100127};
  for (std::uint64_t n : composites) {
    ASSERT_FALSE(flintIsPrime(n)) << n;
    expectVerdict(n, false);
  }
}

// Squares of primes: 1093² and 3511² (the base-2 Wieferich primes) are strong pseudoprimes to
// base 2, so only the Lucas half can reject them, where no discriminant with (D/n) = −1 exists.
// Squares of the primes just below 2^32 reach the top of the range.
TEST(PrimeTest, SquaresOfPrimes) {
  for (std::uint64_t p : {1093ull, 3511ull}) {
    ASSERT_TRUE(passesStrongBase2(p * p)) << p;
    expectVerdict(p * p, false);
  }
  // With them the products of neighbouring primes, which are no squares but close to one.
  std::uint64_t previous = 0;
  std::uint64_t p = std::uint64_t{1} << 32;
  for (int found = 0; found < 50;) {
    p -= 1;
    if (!flintIsPrime(p)) continue;
    ++found;
    expectVerdict(p * p, false);
    if (previous != 0) expectVerdict(p * previous, false);
    previous = p;
  }
  for (const auto& small : kSmallPrimes) {
    const std::uint64_t square = std::uint64_t{small.prime} * small.prime;
    EXPECT_FALSE(isPrime(square)) << square;
  }
}

// Families whose members often pass the base-2 strong test, built from primes so that they are
// composite by construction: Chernick's Carmichael numbers (6m + 1)(12m + 1)(18m + 1) over the
// whole 64-bit range, and p·(2p − 1) near the top. The test keeps only those that pass base 2,
// and asks that there be plenty of them.
TEST(PrimeTest, BaseTwoPseudoprimeFamiliesFallToTheLucasTest) {
  std::vector<std::uint64_t> pseudoprimes;
  for (std::uint64_t m = 1;; ++m) {
    const unsigned __int128 n =
        static_cast<unsigned __int128>(6 * m + 1) * (12 * m + 1) * (18 * m + 1);
    if (n > kTop) break;
    if (!flintIsPrime(6 * m + 1) || !flintIsPrime(12 * m + 1) || !flintIsPrime(18 * m + 1)) {
      continue;
    }
    if (passesStrongBase2(static_cast<std::uint64_t>(n))) {
      pseudoprimes.push_back(static_cast<std::uint64_t>(n));
    }
  }
  const std::size_t chernick = pseudoprimes.size();
  EXPECT_GE(chernick, 200u);
  EXPECT_GT(pseudoprimes.back(), std::uint64_t{1} << 63);
  for (std::uint64_t p = 3037000499 - 1000000; p < 3037000499; p += 2) {
    if (!flintIsPrime(p) || !flintIsPrime(2 * p - 1)) continue;
    if (passesStrongBase2(p * (2 * p - 1))) pseudoprimes.push_back(p * (2 * p - 1));
  }
  EXPECT_GE(pseudoprimes.size() - chernick, 300u);
  for (std::uint64_t n : pseudoprimes) expectVerdict(n, false);

  // In batches, most of them side by side with primes of their size, where they fall to the
  // Lucas test in a group whose other lanes pass it.
  std::vector<std::uint64_t> batch;
  for (std::uint64_t n : pseudoprimes) {
    if (!withoutSmallFactors(n)) continue;
    batch.push_back(n);
    batch.push_back(n_nextprime(n, 1));
  }
  EXPECT_GE(batch.size(), 2 * 300u);
  expectBatchAgrees(batch);
}

// The Lucas test's P against a search with FLINT's Jacobi symbol, over every odd number in
// windows (the first P come from tables by residue), among them numbers that need a P past the
// tables and squares, for which no P exists.
TEST(PrimeTest, LucasParameterIsTheFirstWithSymbolMinusOne) {
  const auto firstParameter = [](std::uint64_t n) -> std::uint64_t {
    for (std::uint64_t p = 3; p < 100; ++p) {
      const int symbol = n_jacobi_unsigned(p * p - 4, n);
      if (symbol == -1) return p;
      if (symbol == 0) return 0;
    }
    return 0;
  };
  std::size_t pastTen = 0;
  const auto expectWindow = [&](std::uint64_t low, std::uint64_t high) {
    for (std::uint64_t n = low | 1; n < high; n += 2) {
      const std::uint32_t root = exactSquareRoot(n);
      if (root != 0 && root < kSmallPrimeBound && flintIsPrime(root)) continue;
      const std::uint64_t p = lucasParameter(n);
      ASSERT_EQ(p, firstParameter(n)) << n;
      pastTen += p > 10;
    }
  };
  expectWindow(99, 1 << 20);
  expectWindow(18 * 50000000000000000ull, 18 * 50000000000000000ull + 200000);
  expectWindow(kTop - 200000, kTop);
  EXPECT_GT(pastTen, 1000u);
}

// The numbers the batch is for, in windows across the range: at the lower end of its tests
// (2^22), among the series' numbers near 9·10^17, on both sides of 2^60, where the products
// without corrections end, and up to the top.
TEST(PrimeBatch, AgreesWithTheOneNumberTestInWindowsAcrossTheRange) {
  const std::uint64_t kTwoTo60 = std::uint64_t{1} << 60;
  const std::uint64_t centres[] = {
      std::uint64_t{1} << 22, std::uint64_t{1} << 32, std::uint64_t{1} << 59, kTwoTo60,
      std::uint64_t{1} << 61, std::uint64_t{1} << 62, std::uint64_t{1} << 63, kTop - 30000};
  for (std::uint64_t centre : centres) {
    expectBatchAgrees(withoutSmallFactorsIn(centre - 30000, centre + 29999));
  }
  // The series Q = 18·X + 1 from X = 5·10^16.
  std::vector<std::uint64_t> series;
  for (std::uint64_t q = 18 * 50000000000000000ull + 1; series.size() < 20000; q += 18) {
    if (withoutSmallFactors(q)) series.push_back(q);
  }
  expectBatchAgrees(series);
}

// Groups that mix numbers of every length, below and above 2^60, so that exponents of different
// lengths run side by side, and named hard cases among them: the largest base-2 strong
// pseudoprime of the list above, the Wieferich square 3511² (no Lucas parameter exists) and
// the largest primes below 2^64.
TEST(PrimeBatch, AgreesOnNumbersOfEveryLengthMixed) {
  std::mt19937_64 random(60);
  std::vector<std::uint64_t> numbers = {3825123056546413051, 3511ull * 3511, kTop - 58, kTop - 82,
                                        (std::uint64_t{1} << 22) + 15};
  for (int bits = 23; bits <= 64; ++bits) {
    const std::uint64_t high = bits == 64 ? kTop : (std::uint64_t{1} << bits) - 1;
    std::uniform_int_distribution<std::uint64_t> draw(high / 2 + 1, high);
    for (int found = 0; found < 400;) {
      const std::uint64_t n = draw(random) | 1;
      if (!withoutSmallFactors(n)) continue;
      numbers.push_back(n);
      ++found;
    }
  }
  std::shuffle(numbers.begin(), numbers.end(), random);
  expectBatchAgrees(numbers);
  ASSERT_TRUE(passesStrongBase2(3825123056546413051));
  ASSERT_TRUE(passesStrongBase2(3511ull * 3511));
}

}  // namespace
}  // namespace series
