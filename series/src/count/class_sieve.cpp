// The per-class sieve segment: crossing off p walks each class array with step p, starting at
// the first multiple p·t ≥ low with t ≡ c/p (mod 18).
#include "count/class_sieve.hpp"

#include <algorithm>

namespace series::count {

namespace {
// Prepares one periodic bit pattern per class, then serves segment after segment: reset copies the
// pattern in from the segment's own offset, and cross clears the multiples of one prime at a time.
// reset must come first for each segment. It recounts the block counters and remaining_ from the
// words, and cross lowers them with each bit it clears, so all three agree for later reads.
constexpr std::uint64_t kPatternPeriod = 5 * 7 * 11 * 13;
}

ClassSieve::ClassSieve(std::uint32_t bitsPerClass) : bits_(bitsPerClass) {
  for (int cls = 0; cls < kClassCount; ++cls) {
    // Long enough for a window of bits_ bits at any offset below the period, plus one word.
    const std::uint64_t patternBits = kPatternPeriod + bits_ + 128;
    pattern_[cls].assign(patternBits / 64 + 1, 0);
    for (std::uint64_t j = 0; j < patternBits; ++j) {
      const std::uint64_t n = kResidueClasses[cls] + 18 * j;
      if (n % 5 != 0 && n % 7 != 0 && n % 11 != 0 && n % 13 != 0)
        pattern_[cls][j / 64] |= 1ull << (j % 64);
    }
    // bitsPerClass must be a multiple of kBlockBits: these divisions round down, and a partial
    // block would have no counter.
    words_[cls].resize(bits_ / 64);
    counters_[cls].resize(bits_ / kBlockBits);
  }
}

void ClassSieve::reset(std::uint64_t low) {
  low_ = low;
  // Bit i of the segment is bit low/18 + i of the pattern, which repeats: low = 18·5010 starts at
  // offset 5.
  const std::uint64_t offset = (low / 18) % kPatternPeriod;
  const unsigned shift = static_cast<unsigned>(offset % 64);
  for (int cls = 0; cls < kClassCount; ++cls) {
    const std::uint64_t* source = pattern_[cls].data() + offset / 64;
    std::uint64_t* words = words_[cls].data();
    const std::size_t count = words_[cls].size();
    // Shifting a 64-bit word by 64 is undefined, so an aligned offset is copied whole.
    if (shift == 0) {
      std::copy(source, source + count, words);
    } else {
      for (std::size_t w = 0; w < count; ++w)
        words[w] = (source[w] >> shift) | (source[w + 1] << (64 - shift));
    }
    std::uint64_t total = 0;
    for (std::size_t block = 0; block < counters_[cls].size(); ++block) {
      std::uint32_t inBlock = 0;
      for (std::size_t w = block * (kBlockBits / 64); w < (block + 1) * (kBlockBits / 64); ++w)
        inBlock += static_cast<std::uint32_t>(__builtin_popcountll(words[w]));
      counters_[cls][block] = inBlock;
      total += inBlock;
    }
    remaining_[cls] = total;
  }
}

void ClassSieve::cross(std::uint64_t p) {
  const int pCls = classOf(p);
  const std::uint64_t tMin = low_ <= p ? 1 : (low_ + p - 1) / p;
  for (int cls = 0; cls < kClassCount; ++cls) {
    const std::uint64_t e = kResidueClasses[kClassProduct[cls][kClassInverse[pCls]]];
    // Moves up from tMin to residue e; the added 18 keeps the unsigned difference from wrapping.
    // With low = 360 and p = 19, tMin is 19; for c = 5, e = 5 gives t = 23, and 437 is bit 4.
    const std::uint64_t t = tMin + (e + 18 - tMin % 18) % 18;
    std::uint64_t* words = words_[cls].data();
    std::uint32_t* counters = counters_[cls].data();
    std::uint64_t removed = 0;
    for (std::uint64_t i = (p * t - low_ - kResidueClasses[cls]) / 18; i < bits_; i += p) {
      const std::uint64_t bit = 1ull << (i % 64);
      // A smaller prime may have cleared this bit already; only a bit still set lowers the counts.
      const std::uint64_t present = (words[i / 64] & bit) != 0;
      words[i / 64] &= ~bit;
      counters[i / kBlockBits] -= static_cast<std::uint32_t>(present);
      removed += present;
    }
    remaining_[cls] -= removed;
  }
}

}  // namespace series::count
