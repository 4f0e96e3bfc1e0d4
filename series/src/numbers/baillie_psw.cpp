// Baillie-PSW for 64-bit numbers with Montgomery arithmetic. The Lucas part uses only the V
// sequence (two products per bit): with Q = 1, U_d ≡ 0 exactly when 2·V_{d+1} ≡ P·V_d, since
// D·U_d = 2·V_{d+1} − P·V_d and D is prime to n. The batch runs kLanes numbers in lock step
// through the same exponent bit positions; below 2^60 it uses the correction-free products.
#include "numbers/baillie_psw.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "numbers/integer_sqrt.hpp"
#include "numbers/montgomery.hpp"
#include "numbers/small_primes.hpp"

namespace series {
namespace {

// The Jacobi symbol (a/n) for odd n.
constexpr int jacobi(std::uint64_t a, std::uint64_t n) {
  a %= n;
  int sign = 1;
  while (a != 0) {
    const int twos = __builtin_ctzll(a);
    a >>= twos;
    if ((twos & 1) && ((n & 7) == 3 || (n & 7) == 5)) sign = -sign;
    if ((a & 3) == 3 && (n & 3) == 3) sign = -sign;
    const std::uint64_t rest = n % a;
    n = a;
    a = rest;
  }
  return n == 1 ? sign : 0;
}

// Odd n ≥ 3.
bool isStrongProbablePrimeBase2(std::uint64_t n) {
  const Montgomery mont(n);
  const int twos = __builtin_ctzll(n - 1);
  const std::uint64_t d = (n - 1) >> twos;
  // 2^d, left to right: squaring, and doubling (an addition) for each set bit.
  std::uint64_t x = mont.one();
  for (int bit = 63 - __builtin_clzll(d); bit >= 0; --bit) {
    x = mont.square(x);
    if ((d >> bit) & 1) x = mont.add(x, x);
  }
  const std::uint64_t minusOne = n - mont.one();
  if (x == mont.one() || x == minusOne) return true;
  for (int r = 1; r < twos; ++r) {
    x = mont.square(x);
    if (x == minusOne) return true;
    if (x == mont.one()) return false;
  }
  return false;
}

// For odd n, (a/n) depends only on n mod 4a. So for the first discriminants, which settle all
// but one number in 2^8, a table by n mod 4D replaces the divisions of the symbol.
constexpr std::uint64_t kLastTabledParameter = 10;

// What P tells for n, by n mod 4D: P itself when (D/n) = −1, 1 when n shares a factor with D
// (so, as D < n, is composite), 0 when the search goes on.
template <std::uint64_t P>
constexpr std::array<std::uint8_t, 4 * (P * P - 4)> kVerdictsByResidue = [] {
  std::array<std::uint8_t, 4 * (P * P - 4)> verdicts{};
  for (std::uint64_t r = 1; r < verdicts.size(); r += 2) {
    const int symbol = jacobi(P * P - 4, r);
    verdicts[r] = symbol == -1 ? P : symbol == 0 ? 1 : 0;
  }
  return verdicts;
}();

template <std::uint64_t P>
std::uint64_t tabledParameter(std::uint64_t n) {
  constexpr auto& verdicts = kVerdictsByResidue<P>;
  return verdicts[n % verdicts.size()];
}

template <std::uint64_t... Offsets>
std::uint64_t firstTabledParameter(std::uint64_t n,
                                   std::integer_sequence<std::uint64_t, Offsets...>) {
  std::uint64_t found = 0;
  static_cast<void>((((found = tabledParameter<3 + Offsets>(n)) != 0) || ...));
  return found;
}

}  // namespace

std::uint64_t lucasParameter(std::uint64_t n) {
  const std::uint64_t tabled = firstTabledParameter(
      n, std::make_integer_sequence<std::uint64_t, kLastTabledParameter - 2>());
  if (tabled != 0) return tabled == 1 ? 0 : tabled;
  for (std::uint64_t p = kLastTabledParameter + 1;; ++p) {
    const std::uint64_t discriminant = p * p - 4;
    const int symbol = jacobi(discriminant, n);
    if (symbol == -1) return p;
    if (symbol == 0 && discriminant % n != 0) return 0;  // shares a factor with D
    if (p == 20 && exactSquareRoot(n) != 0) return 0;
  }
}

namespace {

// Odd n ≥ 5 that is not the square of a prime below 2^11.
bool isExtraStrongLucasProbablePrime(std::uint64_t n) {
  const std::uint64_t p = lucasParameter(n);
  if (p == 0) return false;

  const Montgomery mont(n);
  // n + 1 = d·2^s, formed without overflow for n = 2^64 − 1.
  const std::uint64_t half = (n >> 1) + 1;
  const int twos = 1 + __builtin_ctzll(half);
  const std::uint64_t d = half >> (twos - 1);

  const std::uint64_t two = mont.add(mont.one(), mont.one());
  const std::uint64_t pm = mont.toMontgomery(p % n);
  // (V_k, V_{k+1}) from (V_0, V_1) = (2, P): V_2k = V_k² − 2, V_2k+1 = V_k·V_k+1 − P.
  std::uint64_t v = two;
  std::uint64_t vNext = pm;
  for (int bit = 63 - __builtin_clzll(d); bit >= 0; --bit) {
    const std::uint64_t mixed = mont.subtract(mont.multiply(v, vNext), pm);
    if ((d >> bit) & 1) {
      v = mixed;
      vNext = mont.subtract(mont.square(vNext), two);
    } else {
      vNext = mixed;
      v = mont.subtract(mont.square(v), two);
    }
  }

  const bool uIsZero = mont.add(vNext, vNext) == mont.multiply(pm, v);
  if (uIsZero && (v == two || v == n - two)) return true;
  for (int r = 0; r < twos - 1; ++r) {
    if (v == 0) return true;
    v = mont.subtract(mont.square(v), two);
  }
  return false;
}

// --- The batch ---------------------------------------------------------------------------------

// Numbers side by side. On the sieve's survivors near 9·10^17, against the one-number test: 2
// lanes 2.3 times as fast, 4 lanes 3.7 times, 6 lanes 4.2 times, and 8 no faster than 6, the
// multiplier being busy on most cycles by then (above 2^60, 8 lanes spill registers).
constexpr std::size_t kLanes = 6;

// bit ? a : b, without a branch: the bits of an exponent are random.
std::uint64_t select(std::uint64_t bit, std::uint64_t a, std::uint64_t b) {
  return b ^ ((a ^ b) & (0 - bit));
}

// The steps both tests take, for one number, in Montgomery form for any odd n. The corrections
// are masks: in code that interleaves several numbers the compiler would make branches of
// conditional expressions, and each of these goes either way at random.
class FullLane {
 public:
  explicit FullLane(std::uint64_t n) : n_(n), inverse_(inverseModTwoTo64(n)) {}

  std::uint64_t modulus() const { return n_; }
  std::uint64_t toMontgomery(std::uint64_t a) const { return mod128(a, 0, n_); }
  // x²·2^bit, bit 0 or 1.
  std::uint64_t squareTimesTwoTo(std::uint64_t x, std::uint64_t bit) const {
    const std::uint64_t square = multiply(x, x);
    std::uint64_t doubled;
    const bool carry = __builtin_add_overflow(square, square, &doubled);
    doubled -= n_ & maskOf(carry | (doubled >= n_));
    return select(bit, doubled, square);
  }
  std::uint64_t multiply(std::uint64_t a, std::uint64_t b) const {
    const u128 product = static_cast<u128>(a) * b;
    const std::uint64_t m = static_cast<std::uint64_t>(product) * inverse_;
    const auto mnHigh = static_cast<std::uint64_t>((static_cast<u128>(m) * n_) >> 64);
    const auto high = static_cast<std::uint64_t>(product >> 64);
    return high - mnHigh + (n_ & maskOf(high < mnHigh));
  }
  // a·b − c, with c < n handed over as subtrahend(c).
  std::uint64_t subtrahend(std::uint64_t c) const { return c; }
  std::uint64_t multiplyMinus(std::uint64_t a, std::uint64_t b, std::uint64_t subtrahend) const {
    const std::uint64_t product = multiply(a, b);
    return product - subtrahend + (n_ & maskOf(product < subtrahend));
  }
  std::uint64_t reduced(std::uint64_t x) const { return x; }

 private:
  static std::uint64_t maskOf(bool condition) { return 0 - static_cast<std::uint64_t>(condition); }

  std::uint64_t n_;
  std::uint64_t inverse_;  // n⁻¹ mod 2^64
};

// The same steps for n < 2^60 without corrections: the base-2 test keeps x below 2n, so the
// doubling rides in the product x·2x < 8n²; the Lucas steps add n − c for −c, which leaves
// their values below 3n.
class LazyLane {
 public:
  explicit LazyLane(std::uint64_t n) : mont_(n) {}

  std::uint64_t modulus() const { return mont_.modulus(); }
  std::uint64_t toMontgomery(std::uint64_t a) const { return mont_.toMontgomery(a); }
  std::uint64_t squareTimesTwoTo(std::uint64_t x, std::uint64_t bit) const {
    return mont_.multiply(x, x << bit);
  }
  std::uint64_t multiply(std::uint64_t a, std::uint64_t b) const { return mont_.multiply(a, b); }
  std::uint64_t subtrahend(std::uint64_t c) const { return mont_.modulus() - c; }
  std::uint64_t multiplyMinus(std::uint64_t a, std::uint64_t b, std::uint64_t subtrahend) const {
    return mont_.multiply(a, b) + subtrahend;
  }
  std::uint64_t reduced(std::uint64_t x) const { return mont_.reduced(x); }

 private:
  LazyMontgomery mont_;
};

template <typename Lane, std::size_t... I>
std::array<Lane, kLanes> lanesFor(const std::uint64_t* numbers, std::index_sequence<I...>) {
  return {Lane(numbers[I])...};
}

// The end of the strong test for x = 2^d in Montgomery form: 2^d ≡ ±1, or −1 among the
// squares that follow. Compared in ordinary form, which one product gives.
template <typename Lane>
bool endsAsStrongProbablePrime(const Lane& lane, std::uint64_t x, int twos) {
  const std::uint64_t n = lane.modulus();
  std::uint64_t ordinary = lane.reduced(lane.multiply(x, 1));
  if (ordinary == 1 || ordinary == n - 1) return true;
  for (int r = 1; r < twos; ++r) {
    x = lane.squareTimesTwoTo(x, 0);
    ordinary = lane.reduced(lane.multiply(x, 1));
    if (ordinary == n - 1) return true;
    if (ordinary == 1) return false;
  }
  return false;
}

// The strong test to base 2 of kLanes odd numbers n ≥ 2^22. Their exponents have their top
// bits at nearly one place; a shorter one starts with leading zeros, for which 1 is squared.
template <typename Lane>
void strongProbablePrimesBase2(const std::uint64_t* numbers, bool* passes) {
  const auto lanes = lanesFor<Lane>(numbers, std::make_index_sequence<kLanes>());
  std::array<std::uint64_t, kLanes> exponent{};
  std::array<int, kLanes> twos{};
  int top = 0;
  for (std::size_t j = 0; j < kLanes; ++j) {
    twos[j] = __builtin_ctzll(numbers[j] - 1);
    exponent[j] = (numbers[j] - 1) >> twos[j];
    top = std::max(top, 63 - __builtin_clzll(exponent[j]));
  }
  // The top five bit places at once: x starts as 2^t, t < 32, by the one division that any
  // start into Montgomery form costs.
  const int below = std::max(top - 4, 0);
  std::array<std::uint64_t, kLanes> x{};
  for (std::size_t j = 0; j < kLanes; ++j) {
    std::uint64_t power = std::uint64_t{1} << (exponent[j] >> below);
    if (power >= numbers[j]) power %= numbers[j];
    x[j] = lanes[j].toMontgomery(power);
  }
  for (int bit = below - 1; bit >= 0; --bit) {
    for (std::size_t j = 0; j < kLanes; ++j) {
      x[j] = lanes[j].squareTimesTwoTo(x[j], (exponent[j] >> bit) & 1);
    }
  }
  for (std::size_t j = 0; j < kLanes; ++j) {
    passes[j] = endsAsStrongProbablePrime(lanes[j], x[j], twos[j]);
  }
}

// One number's state in the Lucas test, in Montgomery form.
struct LucasLane {
  std::uint64_t exponent;  // d of n + 1 = d·2^s
  int twos;                // s
  std::uint64_t two, p;
  std::uint64_t minusTwo, minusP;  // subtrahends
  std::uint64_t v, vNext;          // V_k, V_k+1
};

// The end of the extra strong test: U_d ≡ 0 and V_d ≡ ±2, or V_{d·2^r} ≡ 0 for some r < s − 1.
template <typename Lane>
bool endsAsLucasProbablePrime(const Lane& lane, const LucasLane& state) {
  const std::uint64_t n = lane.modulus();
  std::uint64_t v = lane.reduced(state.v);
  const std::uint64_t vNext = lane.reduced(state.vNext);
  const std::uint64_t twiceVNext = vNext >= n - vNext ? vNext - (n - vNext) : vNext + vNext;
  const bool uIsZero = twiceVNext == lane.reduced(lane.multiply(state.p, v));
  if (uIsZero && (v == state.two || v == n - state.two)) return true;
  for (int r = 0; r < state.twos - 1; ++r) {
    if (v == 0) return true;
    v = lane.reduced(lane.multiplyMinus(v, v, state.minusTwo));
  }
  return false;
}

// The extra strong Lucas test of kLanes odd numbers n ≥ 2^22 with no prime factor below 2^11.
template <typename Lane>
void lucasProbablePrimes(const std::uint64_t* numbers, bool* passes) {
  const auto lanes = lanesFor<Lane>(numbers, std::make_index_sequence<kLanes>());
  std::array<LucasLane, kLanes> states{};
  std::array<bool, kLanes> possible{};
  int top = 0;
  for (std::size_t j = 0; j < kLanes; ++j) {
    const std::uint64_t n = numbers[j];
    std::uint64_t p = lucasParameter(n);
    possible[j] = p != 0;
    if (p == 0) p = 3;  // the lane runs along all the same; its verdict is already known
    LucasLane& state = states[j];
    const std::uint64_t half = (n >> 1) + 1;  // (n + 1)/2 without overflow
    state.twos = 1 + __builtin_ctzll(half);
    state.exponent = half >> (state.twos - 1);
    top = std::max(top, 63 - __builtin_clzll(state.exponent));
    state.two = lanes[j].toMontgomery(2);
    state.p = lanes[j].toMontgomery(p);
    state.minusTwo = lanes[j].subtrahend(state.two);
    state.minusP = lanes[j].subtrahend(state.p);
    state.v = state.two;  // (V_0, V_1) = (2, P), which a leading zero bit keeps as it is
    state.vNext = state.p;
  }
  for (int bit = top; bit >= 0; --bit) {
    for (std::size_t j = 0; j < kLanes; ++j) {
      LucasLane& state = states[j];
      const std::uint64_t set = (state.exponent >> bit) & 1;
      const std::uint64_t mixed = lanes[j].multiplyMinus(state.v, state.vNext, state.minusP);
      const std::uint64_t squared = select(set, state.vNext, state.v);
      const std::uint64_t doubled = lanes[j].multiplyMinus(squared, squared, state.minusTwo);
      state.v = select(set, mixed, doubled);
      state.vNext = select(set, doubled, mixed);
    }
  }
  for (std::size_t j = 0; j < kLanes; ++j) {
    passes[j] = possible[j] && endsAsLucasProbablePrime(lanes[j], states[j]);
  }
}

using GroupTest = void (*)(const std::uint64_t*, bool*);

// Runs a test over numbers[0, count) kLanes at a time (the last group filled up with copies of
// the last number) and keeps those that pass, with their places, in order; returns how many.
std::size_t keepPassing(std::uint64_t* numbers, std::uint32_t* places, std::size_t count,
                        GroupTest lazyTest, GroupTest fullTest) {
  std::size_t kept = 0;
  for (std::size_t start = 0; start < count; start += kLanes) {
    std::array<std::uint64_t, kLanes> group{};
    std::array<std::uint32_t, kLanes> groupPlaces{};
    std::uint64_t largest = 0;
    for (std::size_t j = 0; j < kLanes; ++j) {
      const std::size_t i = std::min(start + j, count - 1);
      group[j] = numbers[i];
      groupPlaces[j] = places[i];
      largest = std::max(largest, group[j]);
    }
    std::array<bool, kLanes> passes{};
    (largest < LazyMontgomery::kModulusBound ? lazyTest : fullTest)(group.data(), passes.data());
    const std::size_t filled = std::min(kLanes, count - start);
    for (std::size_t j = 0; j < filled; ++j) {
      numbers[kept] = group[j];
      places[kept] = groupPlaces[j];
      kept += passes[j];
    }
  }
  return kept;
}

}  // namespace

bool isPrimeWithoutSmallFactors(std::uint64_t n) {
  if (n < static_cast<std::uint64_t>(kSmallPrimeBound) * kSmallPrimeBound) return n > 1;
  return isStrongProbablePrimeBase2(n) && isExtraStrongLucasProbablePrime(n);
}

bool isPrime(std::uint64_t n) {
  if (n < 4) return n >= 2;
  if (n % 2 == 0) return false;
  // A few small primes settle most composites before the exponentiations; more would cost
  // primes more than they save.
  constexpr std::size_t kTrialPrimes = 15;  // 3 … 53
  for (std::size_t i = 0; i < kTrialPrimes; ++i) {
    if (kSmallPrimes[i].divides(n)) return n == kSmallPrimes[i].prime;
  }
  const std::uint64_t nextPrime = kSmallPrimes[kTrialPrimes].prime;
  if (n < nextPrime * nextPrime) return true;
  return isStrongProbablePrimeBase2(n) && isExtraStrongLucasProbablePrime(n);
}

void arePrimeWithoutSmallFactors(std::span<const std::uint64_t> numbers,
                                 std::span<std::uint8_t> verdicts) {
  // A chunk at a time: its numbers that need the tests are gathered, and each test keeps those
  // that pass it.
  constexpr std::size_t kChunk = 256;
  std::array<std::uint64_t, kChunk> open{};
  std::array<std::uint32_t, kChunk> places{};
  constexpr std::uint64_t kTestedFrom =
      static_cast<std::uint64_t>(kSmallPrimeBound) * kSmallPrimeBound;
  for (std::size_t start = 0; start < numbers.size(); start += kChunk) {
    const std::size_t end = std::min(numbers.size(), start + kChunk);
    std::size_t count = 0;
    for (std::size_t i = start; i < end; ++i) {
      const std::uint64_t n = numbers[i];
      verdicts[i] = n > 1 && n < kTestedFrom;
      if (n < kTestedFrom) continue;
      open[count] = n;
      places[count] = static_cast<std::uint32_t>(i - start);
      ++count;
    }
    count = keepPassing(open.data(), places.data(), count, strongProbablePrimesBase2<LazyLane>,
                        strongProbablePrimesBase2<FullLane>);
    count = keepPassing(open.data(), places.data(), count, lucasProbablePrimes<LazyLane>,
                        lucasProbablePrimes<FullLane>);
    for (std::size_t k = 0; k < count; ++k) verdicts[start + places[k]] = 1;
  }
}

}  // namespace series
