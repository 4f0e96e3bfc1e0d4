// μ(m) and the least prime factor of the m ≤ z that the leaves take: every m the count visits
// is 1 or free of 2 .. 13 (the wheel's primes, whose leaves φ's wheel covers), so the table
// holds only the numbers coprime to 30030, 5760 in each 30030: a fifth of the numbers where a
// table of those coprime to 6 holds a third, at two bytes each, for the scans of the composite
// leaves, which test every m of a range.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace series::count {

class MuLpfTable {
 public:
  static constexpr std::uint32_t kWheel = 2 * 3 * 5 * 7 * 11 * 13;
  static constexpr std::uint32_t kWheelCoprime = 1 * 2 * 4 * 6 * 10 * 12;  // φ(30030)
  // The lpf indices kept: the sieve compares them with b for p_b² < z only, far below this.
  static constexpr std::int32_t kLargestIndex = 32767;

 private:
  // The wheel's residues coprime to it, ascending, and how many lie at or below each r: a
  // compile-time table, read once per leaf without a guard or a pointer to keep.
  struct Residues {
    std::array<std::uint16_t, kWheelCoprime> values;
    std::array<std::uint16_t, kWheel> countThrough;
  };
  static constexpr Residues kResidues = [] {
    Residues r{};
    std::uint16_t count = 0;
    for (std::uint32_t n = 0; n < kWheel; ++n) {
      if (n % 2 != 0 && n % 3 != 0 && n % 5 != 0 && n % 7 != 0 && n % 11 != 0 && n % 13 != 0)
        r.values[count++] = static_cast<std::uint16_t>(n);
      r.countThrough[n] = count;
    }
    return r;
  }();

 public:
  MuLpfTable() = default;
  // For the m ≤ z free of 2 .. 13: μ(m)·min(index of lpf(m), kLargestIndex), 0 where m is not
  // squarefree or has a prime factor above y = primes[a]; m = 1 counts as having an index
  // above every b. primes[1..a] are the primes up to y. stopAfter(work) is asked along the way
  // (false: go on); false when it said stop.
  bool build(std::uint64_t z, const std::vector<std::uint32_t>& primes, std::uint32_t a,
             const std::function<bool(std::uint64_t)>& stopAfter);

  // The m of index i: 1, 17, 19, 23, ...
  std::uint64_t numberAt(std::int64_t i) const {
    const auto index = static_cast<std::uint64_t>(i);
    return index / kWheelCoprime * kWheel + kResidues.values[index % kWheelCoprime];
  }
  // 64 divides φ(30030) = 5760, so the 64 indices from a multiple of 64 lie in one turn of the
  // wheel: their m are the turn's start, kWheel·turnOf(base), plus the residues from
  // residuesFrom(base), with no division per m.
  static_assert(kWheelCoprime % 64 == 0);
  static std::uint64_t turnOf(std::int64_t base) {
    return static_cast<std::uint64_t>(base) / kWheelCoprime;
  }
  static std::uint64_t residuePlaceOf(std::int64_t base) {
    return static_cast<std::uint64_t>(base) % kWheelCoprime;
  }
  static const std::uint16_t* residuesFrom(std::int64_t base) {
    return kResidues.values.data() + residuePlaceOf(base);
  }
  // The wheel's residues coprime to it, by their place in the turn.
  static constexpr const std::array<std::uint16_t, kWheelCoprime>& residues() {
    return kResidues.values;
  }
  // The largest index with numberAt(i) ≤ m; −1 for m = 0.
  static std::int64_t indexAtMost(std::uint64_t m) {
    return static_cast<std::int64_t>(m / kWheel * kWheelCoprime +
                                     kResidues.countThrough[m % kWheel]) -
           1;
  }
  // The entry of the m of index i.
  std::int16_t operator[](std::int64_t i) const { return entries_[static_cast<std::size_t>(i)]; }
  // The entries from index i on.
  const std::int16_t* entriesFrom(std::int64_t i) const {
    return entries_.data() + static_cast<std::size_t>(i);
  }
  // Entries from index 0 to lastIndex().
  std::int64_t lastIndex() const { return last_; }

  // Bit k set where |entry of index base + k| > b, for the 64 indices from base, a multiple of
  // 64 (0 past lastIndex()): the composite leaves' test of every m, sixteen at once where the
  // CPU has SSE2 (every x86-64), one at a time elsewhere.
  std::uint64_t entriesAbove(std::int64_t base, std::int16_t b) const {
    const std::int16_t* entries = entries_.data() + base;
    std::uint64_t mask = 0;
#if defined(__SSE2__)
    const __m128i bound = _mm_set1_epi16(b), zero = _mm_setzero_si128();
    for (unsigned k = 0; k < 64; k += 16) {
      __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries + k));
      __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries + k + 8));
      low = _mm_max_epi16(low, _mm_sub_epi16(zero, low));  // |entry|: entries ≥ −kLargestIndex
      high = _mm_max_epi16(high, _mm_sub_epi16(zero, high));
      const __m128i above =
          _mm_packs_epi16(_mm_cmpgt_epi16(low, bound), _mm_cmpgt_epi16(high, bound));
      mask |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(above))) << k;
    }
#else
    for (unsigned k = 0; k < 64; ++k)
      mask |= static_cast<std::uint64_t>(std::abs(entries[k]) > b) << k;
#endif
    return mask;
  }
  // The entry of m, for m free of 2 .. 13.
  std::int16_t at(std::uint64_t m) const { return (*this)[indexAtMost(m)]; }

 private:
  std::vector<std::int16_t> entries_;  // and 64 zeros past the last, for entriesAbove
  std::int64_t last_ = -1;
};

}  // namespace series::count
