// The tables up to y that the leaves read: the primes, μ and least prime factor of the numbers
// coprime to 6, and π(v; c) per class. Built once per count, read by every thread.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "count/residue_classes.hpp"

namespace series::count {

// π(v; c) for v ≤ limit and the six classes (primes 2 and 3 are in none), in blocks of 1152
// numbers: per class the count before the block and one bit for each c + 18·j, j < 64.
class ClassPiTable {
 public:
  ClassPiTable() = default;
  ClassPiTable(std::uint64_t limit, const std::vector<std::uint32_t>& primes);
  std::uint32_t count(std::uint64_t v, int cls) const {
    const Block& block = blocks_[v / kSpan];
    const std::uint32_t t = static_cast<std::uint32_t>(v % kSpan);
    const std::uint32_t c = kResidueClasses[cls];
    if (t < c) return block.before[cls];
    const std::uint32_t j = (t - c) / 18;  // bits 0..j count
    const std::uint64_t mask = j >= 63 ? ~0ull : (2ull << j) - 1;
    return block.before[cls] +
           static_cast<std::uint32_t>(__builtin_popcountll(block.bits[cls] & mask));
  }

  // π(v; c) for the six classes at once.
  void countAll(std::uint64_t v, std::array<std::uint32_t, 6>& counts) const {
    const Block& block = blocks_[v / kSpan];
    const std::uint32_t t = static_cast<std::uint32_t>(v % kSpan);
    for (int cls = 0; cls < 6; ++cls) {
      const std::uint32_t c = kResidueClasses[cls];
      const std::uint32_t j = (t - c) / 18;
      const std::uint64_t mask = t < c ? 0 : j >= 63 ? ~0ull : (2ull << j) - 1;
      counts[cls] = block.before[cls] +
                    static_cast<std::uint32_t>(__builtin_popcountll(block.bits[cls] & mask));
    }
  }

 private:
  static constexpr std::uint32_t kSpan = 18 * 64;
  struct Block {
    std::array<std::uint32_t, 6> before;
    std::array<std::uint64_t, 6> bits;
  };
  std::vector<Block> blocks_;
};

struct LeafTables {
  std::uint64_t y = 0;
  std::uint32_t a = 0;                // π(y)
  std::vector<std::uint32_t> primes;  // primes[1..a] = 2, 3, 5, ...; primes[0] = 0
  std::vector<std::int32_t> muLpf;    // see muLpfAt
  ClassPiTable pi;

  // For m ≤ y coprime to 6: μ(m)·(index of the least prime factor of m), 0 when m is not
  // squarefree, a + 1 for m = 1 (no prime factor).
  std::int32_t muLpfAt(std::uint64_t m) const { return muLpf[m / 3]; }
};

// Index i of the numbers coprime to 6: m = 3·i + 1 + (i & 1) (1, 5, 7, 11, ...).
inline std::uint64_t coprimeAt(std::int64_t i) {
  return 3 * static_cast<std::uint64_t>(i) + 1 + (static_cast<std::uint64_t>(i) & 1);
}
// The largest index with coprimeAt(i) ≤ m; −1 for m = 0.
inline std::int64_t coprimeIndexAtMost(std::uint64_t m) {
  std::int64_t i = static_cast<std::int64_t>(m / 3);
  if (coprimeAt(i) > m) --i;
  return i;
}

LeafTables buildLeafTables(std::uint64_t y);

}  // namespace series::count
