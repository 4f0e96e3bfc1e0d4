// The per-class sieve segment: crossing off p walks each class array with step p, starting at
// the first multiple p·t ≥ low with t ≡ c/p (mod M).
#include "count/tables/class_sieve.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "count/tables/phi_wheel.hpp"

namespace series::count {

namespace {

// Primes below 64 leave several multiples in every word: they are crossed off a word at a time
// with masks. kWordMasks[kWordMaskStart[p] + r]: the bits k < 64 with k ≡ r (mod p).
constexpr std::uint64_t kWordMaskLimit = 64;
constexpr std::array<std::uint32_t, kWordMaskLimit> kWordMaskStart = [] {
  std::array<std::uint32_t, kWordMaskLimit> start{};
  std::uint32_t next = 0;
  for (std::uint32_t p = 0; p < kWordMaskLimit; ++p) {
    start[p] = next;
    next += p;
  }
  return start;
}();
constexpr auto kWordMasks = [] {
  std::array<std::uint64_t, kWordMaskLimit*(kWordMaskLimit - 1) / 2> masks{};
  for (std::uint32_t p = 1; p < kWordMaskLimit; ++p)
    for (std::uint32_t r = 0; r < p; ++r)
      for (std::uint32_t k = r; k < 64; k += p) masks[kWordMaskStart[p] + r] |= 1ull << k;
  return masks;
}();

}  // namespace

template <SievedModulus M>
ClassSieve<M>::ClassSieve(std::uint32_t bitsPerClass) : bits_(bitsPerClass) {
  counters_.assign(bits_ / kBlockBits * kLanes, 0);
  prefix_.assign(bits_ / kBlockBits * kLanes, 0);
  words_.assign(kClasses * (bits_ / 64), 0);
  for (std::size_t cls = 0; cls < kClasses; ++cls) {
    // Long enough for a window of bits_ bits at any offset below the period, plus one word.
    const std::uint64_t patternBits = kWheelPeriod + bits_ + 128;
    pattern_[cls].assign(patternBits / 64 + 1, 0);
    for (std::uint64_t j = 0; j < patternBits; ++j) {
      const std::uint64_t n = M::residueOf(static_cast<int>(cls)) + M::kModulus * j;
      if (n % 5 != 0 && n % 7 != 0 && n % 11 != 0 && n % 13 != 0)
        pattern_[cls][j / 64] |= 1ull << (j % 64);
    }
  }
}

template <SievedModulus M>
void ClassSieve<M>::reset(std::uint64_t low) {
  low_ = low;
  countedHigh_ = 0;
  const std::uint64_t offset = (low / M::kModulus) % kWheelPeriod;
  const unsigned shift = static_cast<unsigned>(offset % 64);
  for (int cls = 0; cls < M::kClasses; ++cls) {
    const std::uint64_t* source = pattern_[static_cast<std::size_t>(cls)].data() + offset / 64;
    std::uint64_t total = 0;
    for (std::size_t block = 0; block < bits_ / kBlockBits; ++block) {
      std::uint64_t* words = blockOf(block, cls);
      std::uint32_t inBlock = 0;
      for (std::size_t w = 0; w < kBlockWords; ++w, ++source) {
        words[w] = shift == 0 ? source[0] : (source[0] >> shift) | (source[1] << (64 - shift));
        inBlock += static_cast<std::uint32_t>(__builtin_popcountll(words[w]));
      }
      counters_[block * kLanes + static_cast<std::size_t>(cls)] = inBlock;
      total += inBlock;
    }
    remaining_[cls] = total;
  }
}

template <SievedModulus M>
void ClassSieve<M>::countBlocks(std::uint64_t vHigh) {
  countedHigh_ = vHigh;
  const std::uint64_t lastBlock =
      std::min<std::uint64_t>(bits_ / kBlockBits - 1, (vHigh - low_) / M::kModulus / kBlockBits);
  // A block's eight lanes as two vectors of four: the compiler left the lanes' sums in eight
  // scalar registers, twice the instructions per block, and this runs for every prime and
  // segment.
  using FourLanes = std::uint32_t __attribute__((vector_size(16)));
  static_assert(kLanes == 8 && sizeof(FourLanes) == 4 * sizeof(std::uint32_t));
  FourLanes low{}, high{};
  const std::uint32_t* counters = counters_.data();
  std::uint32_t* prefix = prefix_.data();
  for (std::uint64_t block = 0; block <= lastBlock; ++block) {
    FourLanes lowCounts, highCounts;
    std::memcpy(&lowCounts, counters + block * kLanes, sizeof lowCounts);
    std::memcpy(&highCounts, counters + block * kLanes + 4, sizeof highCounts);
    std::memcpy(prefix + block * kLanes, &low, sizeof low);
    std::memcpy(prefix + block * kLanes + 4, &high, sizeof high);
    low += lowCounts;
    high += highCounts;
  }
}

template <SievedModulus M>
void ClassSieve<M>::cross(std::uint64_t p) {
  countedHigh_ = 0;
  const int pCls = M::classOf(p);
  const std::uint64_t tMin = low_ <= p ? 1 : (low_ + p - 1) / p;
  for (int cls = 0; cls < M::kClasses; ++cls) {
    const std::uint64_t e = M::residueOf(M::kProduct[cls][M::kInverse[pCls]]);
    const std::uint64_t t = tMin + (e + M::kModulus - tMin % M::kModulus) % M::kModulus;
    std::uint64_t* words = blockOf(0, cls);            // word w at words[placeOfWord(w)]
    std::uint32_t* counters = counters_.data() + cls;  // block k at counters[k * kLanes]
    std::uint64_t removed = 0;
    std::uint64_t i = (p * t - low_ - M::residueOf(cls)) / M::kModulus;
    if (p < kWordMaskLimit) {
      // i < p: the bits of word w to clear are those ≡ i − 64·w (mod p).
      const std::uint64_t* masks = kWordMasks.data() + kWordMaskStart[p];
      const std::uint64_t shift = 64 % p;
      std::uint64_t r = i;
      for (std::uint64_t block = 0; block < bits_ / kBlockBits; ++block) {
        std::uint64_t* blockWords = blockOf(block, cls);
        std::uint32_t inBlock = 0;
        for (std::uint64_t w = 0; w < kBlockWords; ++w) {
          const std::uint64_t mask = masks[r];
          inBlock += static_cast<std::uint32_t>(__builtin_popcountll(blockWords[w] & mask));
          blockWords[w] &= ~mask;
          r = r >= shift ? r - shift : r + p - shift;
        }
        counters[block * kLanes] -= inBlock;
        removed += inBlock;
      }
    } else {
      auto crossBit = [&](std::uint64_t at) {
        const std::uint64_t bit = 1ull << (at % 64);
        std::uint64_t& word = words[placeOfWord(at / 64)];
        const std::uint64_t present = (word & bit) != 0;
        word &= ~bit;
        counters[at / kBlockBits * kLanes] -= static_cast<std::uint32_t>(present);
        removed += present;
      };
      // From 64 on, a bit at a time. The multiples p·t, t + M, t + 2M, ... have 5 | t once in
      // every five steps (M is coprime to 5): those bits are clear from the start (the
      // pattern), so the walk takes four steps of each five, the one it skips being step j with
      // t + M·j ≡ 0 (mod 5), j ≡ −t/M (mod 5).
      const std::uint64_t skipped = (5 - t % 5) * kInverseMod5 % 5;
      std::array<std::uint64_t, 4> offsets{};
      for (std::uint64_t j = 0, k = 0; j < 5; ++j)
        if (j != skipped) offsets[k++] = j * p;
      const std::uint64_t cycle = 5 * p;
      for (; i + offsets[3] < bits_; i += cycle) {
        crossBit(i + offsets[0]);
        crossBit(i + offsets[1]);
        crossBit(i + offsets[2]);
        crossBit(i + offsets[3]);
      }
      for (std::size_t k = 0; k < offsets.size() && i + offsets[k] < bits_; ++k)
        crossBit(i + offsets[k]);
    }
    remaining_[cls] -= removed;
  }
}

#define PRIMECHECK_CLASS_SIEVE(M) template class ClassSieve<M>;
PRIMECHECK_FOR_MODULI(PRIMECHECK_CLASS_SIEVE)
#undef PRIMECHECK_CLASS_SIEVE

}  // namespace series::count
