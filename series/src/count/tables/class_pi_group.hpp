// The unit of the π tables: for each class of the modulus M, 64 consecutive numbers c + M·j as
// one word of bits (set for the primes) and the count of the class's primes before the word.
// The classes' words for the same j lie side by side, because a count of several classes reads
// all of them at one v, where the classes' j differ by at most one.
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

// 16 bytes per class on a 32-byte boundary (96 bytes mod 18): any group spans two cache lines.
template <SievedModulus M>
struct alignas(32) ClassPiGroup {
  std::array<ClassPiWord, M::kClasses> words;
};

// Sets bit j of class cls for the prime c + M·j, counted from the groups' start.
template <SievedModulus M>
inline void markPrime(std::vector<ClassPiGroup<M>>& groups, std::uint64_t j, int cls) {
  groups[j / 64].words[cls].bits |= 1ull << (j % 64);
}

// The primes of class cls among bits 0..j, counted from the groups' start.
template <SievedModulus M>
inline std::uint64_t countThrough(const std::vector<ClassPiGroup<M>>& groups, std::uint64_t j,
                                  int cls) {
  const ClassPiWord& word = groups[j / 64].words[cls];
  return word.before +
         static_cast<std::uint64_t>(__builtin_popcountll(word.bits & (~0ull >> (63 - j % 64))));
}

// The classes' counts at M·q + r from the groups' start: class c counts its bits up to q when
// r ≥ c and up to q − 1 when r < c, in the same group (for q ≡ 0 (mod 64) the latter is the
// group's count before, 0 for the first group, so the first numbers need no case of their own).
template <SievedModulus M, typename Count>
inline void countAllAt(const std::vector<ClassPiGroup<M>>& groups, std::uint64_t q, std::uint64_t r,
                       std::array<Count, M::kClasses>& counts) {
  const ClassPiGroup<M>& group = groups[q / 64];
  const std::uint64_t upToQ = ~0ull >> (63 - q % 64);
  for (int cls = 0; cls < M::kClasses; ++cls) {
    // A shift by the comparison rather than a choice: r is close to random, and a branch on it
    // would miss half the time.
    const std::uint64_t mask = upToQ >> static_cast<unsigned>(r < M::residueOf(cls));
    counts[cls] = static_cast<Count>(group.words[cls].before) +
                  static_cast<Count>(__builtin_popcountll(group.words[cls].bits & mask));
  }
}

// Fills in each word's count before it, once the bits are set; returns the primes per class.
template <SievedModulus M>
inline std::array<std::uint64_t, M::kClasses> sumBefore(std::vector<ClassPiGroup<M>>& groups) {
  std::array<std::uint64_t, M::kClasses> running{};
  for (int cls = 0; cls < M::kClasses; ++cls)
    for (ClassPiGroup<M>& group : groups) {
      group.words[cls].before = running[cls];
      running[cls] += static_cast<std::uint64_t>(__builtin_popcountll(group.words[cls].bits));
    }
  return running;
}

}  // namespace series::count
