// Fuzzes the count of primes per residue class mod 18 against a sieve: x up to 10^7 and the set
// of classes asked for, on one to three threads, come from the input. The sieve is made once,
// with counts per class at every 4096th number, so each input costs little beyond the count.
// Input: byte 0 the class set (low six bits), byte 1 the threads, bytes 2.. x (little-endian).
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "count/residue_prime_count.hpp"

namespace {

constexpr std::uint64_t kLargestX = 10'000'000;
constexpr std::uint64_t kCheckpointStep = 4096;

using Counts = std::array<std::uint64_t, 6>;

int classIndex(std::uint64_t n) {
  for (int i = 0; i < 6; ++i) {
    if (n % 18 == series::kSeriesResidues[i]) return i;
  }
  return -1;
}

// Eratosthenes up to kLargestX, and the counts per class of the primes below each checkpoint.
struct Sieve {
  std::vector<bool> composite;
  std::vector<Counts> countsBelowCheckpoint;

  Sieve() : composite(kLargestX + 1) {
    composite[0] = composite[1] = true;
    for (std::uint64_t p = 2; p * p <= kLargestX; ++p) {
      if (composite[p]) continue;
      for (std::uint64_t multiple = p * p; multiple <= kLargestX; multiple += p) {
        composite[multiple] = true;
      }
    }
    Counts running{};
    for (std::uint64_t n = 0; n <= kLargestX; ++n) {
      if (n % kCheckpointStep == 0) countsBelowCheckpoint.push_back(running);
      if (!composite[n] && classIndex(n) >= 0) ++running[classIndex(n)];
    }
  }

  Counts countsUpTo(std::uint64_t x) const {
    Counts counts = countsBelowCheckpoint[x / kCheckpointStep];
    for (std::uint64_t n = x / kCheckpointStep * kCheckpointStep; n <= x; ++n) {
      if (!composite[n] && classIndex(n) >= 0) ++counts[classIndex(n)];
    }
    return counts;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3 || !series::primeCountsRunOnThisCpu()) return 0;
  static const Sieve sieve;
  const series::ClassSet classes = data[0] & series::kAllClasses;
  const unsigned threads = 1 + data[1] % 3;
  std::uint64_t x = 0;
  for (std::size_t i = 2; i < size && i < 6; ++i) x |= std::uint64_t{data[i]} << (8 * (i - 2));
  x %= kLargestX + 1;

  const std::optional<series::ResidueCounts> counts =
      series::primeCountsMod18(x, threads, nullptr, classes);
  Counts expected = sieve.countsUpTo(x);
  for (int i = 0; i < 6; ++i) {
    if (((classes >> i) & 1u) == 0) expected[i] = 0;
  }
  if (!counts || *counts != expected) {
    std::fprintf(stderr, "x = %llu, classes %#x, %u threads: counts differ from the sieve's\n",
                 static_cast<unsigned long long>(x), classes, threads);
    std::abort();
  }
  return 0;
}
