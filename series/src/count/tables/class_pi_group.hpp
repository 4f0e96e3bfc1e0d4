// The unit of the π tables: for each of the six classes, 64 consecutive numbers c + 18·j as one
// word of bits (set for the primes) and the count of the class's primes before the word. The six
// classes' words for the same j lie side by side, because a count of several classes reads all
// six at one v, where the classes' j differ by at most one.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "count/tables/residue_classes.hpp"

namespace series::count {

struct ClassPiWord {
  std::uint64_t bits;
  std::uint64_t before;
};

// 96 bytes on a 32-byte boundary: any group spans two cache lines.
struct alignas(32) ClassPiGroup {
  std::array<ClassPiWord, 6> words;
};

// Sets bit j of class cls for the prime c + 18·j, counted from the groups' start.
inline void markPrime(std::vector<ClassPiGroup>& groups, std::uint64_t j, int cls) {
  groups[j / 64].words[cls].bits |= 1ull << (j % 64);
}

// The primes of class cls among bits 0..j, counted from the groups' start.
inline std::uint64_t countThrough(const std::vector<ClassPiGroup>& groups, std::uint64_t j,
                                  int cls) {
  const ClassPiWord& word = groups[j / 64].words[cls];
  return word.before +
         static_cast<std::uint64_t>(__builtin_popcountll(word.bits & (~0ull >> (63 - j % 64))));
}

// The six classes' counts at 18·q + r from the groups' start: class c counts its bits up to q
// when r ≥ c and up to q − 1 when r < c, in the same group (for q ≡ 0 (mod 64) the latter is the
// group's count before, 0 for the first group, so the first numbers need no case of their own).
template <typename Count>
inline void countAllAt(const std::vector<ClassPiGroup>& groups, std::uint64_t q, std::uint64_t r,
                       std::array<Count, 6>& counts) {
  const ClassPiGroup& group = groups[q / 64];
  const std::uint64_t upToQ = ~0ull >> (63 - q % 64);
  for (int cls = 0; cls < kClassCount; ++cls) {
    // A shift by the comparison rather than a choice: r is close to random, and a branch on it
    // would miss half the time.
    const std::uint64_t mask = upToQ >> static_cast<unsigned>(r < residueOf(cls));
    counts[cls] = static_cast<Count>(group.words[cls].before) +
                  static_cast<Count>(__builtin_popcountll(group.words[cls].bits & mask));
  }
}

// Fills in each word's count before it, once the bits are set; returns the primes per class.
inline std::array<std::uint64_t, 6> sumBefore(std::vector<ClassPiGroup>& groups) {
  std::array<std::uint64_t, 6> running{};
  for (int cls = 0; cls < kClassCount; ++cls)
    for (ClassPiGroup& group : groups) {
      group.words[cls].before = running[cls];
      running[cls] += static_cast<std::uint64_t>(__builtin_popcountll(group.words[cls].bits));
    }
  return running;
}

}  // namespace series::count
