// The unit of the π tables: for each of the six classes, 64 consecutive numbers c + 18·j as one
// word of bits (set for the primes) and the count of the class's primes before the word. The six
// classes' words for the same j lie side by side, because a count of several classes reads all
// six at one v, where the classes' j differ by at most one.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "count/residue_classes.hpp"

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
