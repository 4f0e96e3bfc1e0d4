// Sums of the six classes' counts over many reads, of a π group array (class_pi_group.hpp) or of
// a sieve segment's blocks (class_sieve.hpp). A count of several classes reads all six counts at
// each leaf's v and only ever adds them up per class, so the loops that read take the sums as a
// template parameter, in two kinds with equal results:
//  - ClassCountSums adds each read's six counts one by one, on any CPU;
//  - WideClassCountSums, on x86-64 CPUs with AVX-512 VPOPCNTDQ, masks and counts the six
//    classes' words in vector registers and keeps the sums there: a third of the instructions
//    per read of a π group, a fifth per read of a sieve block. withClassCountSums picks it when
//    the CPU has it (wideReadsAvailable); the loops are then compiled once more, inlined whole
//    into a function built for those instructions.
// Not on Windows, whose GCC cannot align the stack for spilled 512-bit registers.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "count/tables/class_pi_group.hpp"
#include "count/tables/residue_classes.hpp"

#if (defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(_WIN32))
#define PRIMECHECK_WIDE_READS 1
#include <immintrin.h>
#endif

namespace series::count {

using ClassSums = std::array<std::uint64_t, kClassCount>;

// A sieve segment's block: kSieveBlockWords words of bits per class, the classes one after the
// other, and the counts before the block in kSieveBlockLanes lanes (the first six used).
inline constexpr std::uint64_t kSieveBlockWords = 4;
inline constexpr std::uint64_t kSieveBlockLanes = 8;

class ClassCountSums {
 public:
  // Adds the six counts at 18·q + r from the groups' start (countAllAt).
  void addAt(const std::vector<ClassPiGroup>& groups, std::uint64_t q, std::uint64_t r) {
    ClassSums counts;
    countAllAt(groups, q, r, counts);
    add(counts);
  }
  // Adds the six counts at bit q of a sieve block (q counted from the segment's start, its word
  // within the block q / 64 mod kSieveBlockWords) and residue r: class c counts its bits up to q
  // when r ≥ c and up to q − 1 when r < c, in the same word (for q ≡ 0 (mod 64) the word's
  // mask is then empty, and the bits before it are whole words or the prefix, 0 in the first
  // block, so the segment's first numbers need no case of their own).
  void addBlockAt(const std::uint64_t* words, const std::uint32_t* prefix, std::uint64_t q,
                  std::uint64_t r) {
    const std::uint64_t lastWord = q / 64 % kSieveBlockWords;
    const std::uint64_t upToQ = ~0ull >> (63 - q % 64);
    // The words before the last are whole: masks shared by the six classes. The last word,
    // masked up to q (or q − 1), is read at its place; the last of a block never comes before.
    std::array<std::uint64_t, kSieveBlockWords - 1> whole;
    for (std::uint64_t w = 0; w + 1 < kSieveBlockWords; ++w)
      whole[w] = 0 - static_cast<std::uint64_t>(w < lastWord);
    for (int cls = 0; cls < kClassCount; ++cls) {
      const auto dropLast = static_cast<unsigned>(r < residueOf(cls));  // no branch on r
      std::uint64_t sum =
          prefix[cls] +
          static_cast<std::uint64_t>(__builtin_popcountll(words[lastWord] & (upToQ >> dropLast)));
      for (std::uint64_t w = 0; w + 1 < kSieveBlockWords; ++w)
        sum += static_cast<std::uint64_t>(__builtin_popcountll(words[w] & whole[w]));
      sums_[cls] += sum;
      words += kSieveBlockWords;
    }
  }
  // Adds six counts read another way.
  template <typename Count>
  void add(const std::array<Count, kClassCount>& counts) {
    for (int cls = 0; cls < kClassCount; ++cls) sums_[cls] += counts[cls];
  }
  ClassSums sums() const { return sums_; }

 private:
  ClassSums sums_{};
};

#ifdef PRIMECHECK_WIDE_READS

#define PRIMECHECK_WIDE_TARGET gnu::target("avx512f,avx512vl,avx512vpopcntdq")

// Whether this CPU runs WideClassCountSums.
inline bool wideReadsAvailable() {
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
         __builtin_cpu_supports("avx512vpopcntdq");
}

// A group's words, (bits, before) for classes 0 to 5, as lanes 0 to 7 of one 512-bit register
// (classes 0 to 3) and lanes 0 to 3 of one 256-bit register (classes 4 and 5). A read masks the
// bits lanes, leaves the before lanes whole, counts the bits lanes and adds every lane to the
// sums: the sum of class c is lane 2c plus lane 2c + 1, added up once at the end.
class WideClassCountSums {
 public:
  static_assert(sizeof(ClassPiWord) == 16 && sizeof(ClassPiGroup) == 96);

  [[PRIMECHECK_WIDE_TARGET]] WideClassCountSums()
      : low_(_mm512_setzero_si512()),
        high_(_mm256_setzero_si256()),
        blockWords_{_mm512_setzero_si512(), _mm512_setzero_si512(), _mm512_setzero_si512()},
        blockPrefix_(_mm512_setzero_si512()) {}

  [[PRIMECHECK_WIDE_TARGET]] void addAt(const std::vector<ClassPiGroup>& groups, std::uint64_t q,
                                        std::uint64_t r) {
    const ClassPiWord* words = groups[q / 64].words.data();
    const auto upToQ = static_cast<long long>(~0ull >> (63 - q % 64));
    const auto rr = static_cast<long long>(r);
    // Class c counts one bit fewer when r < c (countAllAt); the before lanes hold residue 0.
    const __mmask8 dropLow = _mm512_cmpgt_epu64_mask(
        _mm512_setr_epi64(kResidue[0], 0, kResidue[1], 0, kResidue[2], 0, kResidue[3], 0),
        _mm512_set1_epi64(rr));
    const __mmask8 dropHigh = _mm256_cmpgt_epu64_mask(
        _mm256_setr_epi64x(kResidue[4], 0, kResidue[5], 0), _mm256_set1_epi64x(rr));
    __m512i maskLow = _mm512_mask_set1_epi64(_mm512_set1_epi64(-1), kBitsLanes, upToQ);
    maskLow = _mm512_mask_srli_epi64(maskLow, dropLow, maskLow, 1);
    __m256i maskHigh = _mm256_mask_set1_epi64(_mm256_set1_epi64x(-1), kBitsLanes, upToQ);
    maskHigh = _mm256_mask_srli_epi64(maskHigh, dropHigh, maskHigh, 1);
    const __m512i low = _mm512_and_si512(_mm512_loadu_si512(words), maskLow);
    const __m256i high =
        _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + 4)), maskHigh);
    low_ = _mm512_add_epi64(low_, _mm512_mask_popcnt_epi64(low, kBitsLanes, low));
    high_ = _mm256_add_epi64(high_, _mm256_mask_popcnt_epi64(high, kBitsLanes, high));
  }
  // A sieve block's six classes are three registers of two classes' four words each. Every word
  // before the last is whole, the last is masked up to q, or q − 1 for the classes with r < c;
  // the sums are per word, and the counts before the block in a fourth register.
  [[PRIMECHECK_WIDE_TARGET]] void addBlockAt(const std::uint64_t* words,
                                             const std::uint32_t* prefix, std::uint64_t q,
                                             std::uint64_t r) {
    static_assert(kSieveBlockWords == 4 && kSieveBlockLanes == 8);
    const __m512i lastWord = _mm512_set1_epi64(static_cast<long long>(q / 64 % kSieveBlockWords));
    const __m512i wordIndex = _mm512_setr_epi64(0, 1, 2, 3, 0, 1, 2, 3);
    const __mmask8 atLast = _mm512_cmpeq_epu64_mask(wordIndex, lastWord);
    const __m512i whole = _mm512_maskz_set1_epi64(_mm512_cmplt_epu64_mask(wordIndex, lastWord), -1);
    const std::uint64_t upToQ = ~0ull >> (63 - q % 64);
    const __m512i keepLast = _mm512_mask_set1_epi64(whole, atLast, static_cast<long long>(upToQ));
    const __m512i dropLast =
        _mm512_mask_set1_epi64(whole, atLast, static_cast<long long>(upToQ >> 1));
    const __m512i rr = _mm512_set1_epi64(static_cast<long long>(r));
    for (std::size_t pair = 0; pair < 3; ++pair) {
      const std::size_t cls = 2 * pair;
      const __m512i residues = _mm512_setr_epi64(
          kResidue[cls], kResidue[cls], kResidue[cls], kResidue[cls], kResidue[cls + 1],
          kResidue[cls + 1], kResidue[cls + 1], kResidue[cls + 1]);
      const __m512i mask =
          _mm512_mask_blend_epi64(_mm512_cmpgt_epu64_mask(residues, rr), keepLast, dropLast);
      const __m512i bits =
          _mm512_and_si512(_mm512_loadu_si512(words + pair * 2 * kSieveBlockWords), mask);
      blockWords_[pair] = _mm512_add_epi64(blockWords_[pair], _mm512_popcnt_epi64(bits));
    }
    blockPrefix_ = _mm512_add_epi64(
        blockPrefix_,
        _mm512_maskz_cvtepu32_epi64(kClassLanes,
                                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(prefix))));
  }
  template <typename Count>
  void add(const std::array<Count, kClassCount>& counts) {
    for (int cls = 0; cls < kClassCount; ++cls) other_[cls] += counts[cls];
  }
  [[PRIMECHECK_WIDE_TARGET]] ClassSums sums() const {
    alignas(64) std::array<std::uint64_t, 12> lanes;
    _mm512_store_si512(lanes.data(), low_);
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes.data() + 8), high_);
    alignas(64) std::array<std::array<std::uint64_t, 8>, 4> blocks;
    for (int pair = 0; pair < 3; ++pair) _mm512_store_si512(blocks[pair].data(), blockWords_[pair]);
    _mm512_store_si512(blocks[3].data(), blockPrefix_);
    ClassSums sums = other_;
    for (std::size_t cls = 0; cls < sums.size(); ++cls) {
      sums[cls] += lanes[2 * cls] + lanes[2 * cls + 1] + blocks[3][cls];
      for (std::size_t w = 0; w < kSieveBlockWords; ++w)
        sums[cls] += blocks[cls / 2][kSieveBlockWords * (cls % 2) + w];
    }
    return sums;
  }

 private:
  static constexpr __mmask8 kBitsLanes = 0x55;
  static constexpr __mmask8 kClassLanes = 0x3f;
  static constexpr std::array<long long, kClassCount> kResidue = [] {
    std::array<long long, kClassCount> residues{};
    for (int cls = 0; cls < kClassCount; ++cls)
      residues[cls] = static_cast<long long>(residueOf(cls));
    return residues;
  }();
  __m512i low_;  // the reads of π groups
  __m256i high_;
  __m512i blockWords_[3];  // the reads of sieve blocks
  __m512i blockPrefix_;
  ClassSums other_{};
};

// Runs body(std::type_identity<WideClassCountSums>{}) inlined whole, for the wide instructions.
template <typename Body>
[[gnu::flatten, PRIMECHECK_WIDE_TARGET]] void withWideSums(const Body& body) {
  body(std::type_identity<WideClassCountSums>{});
}

#else

inline bool wideReadsAvailable() { return false; }

#endif

// Runs body(std::type_identity<Sums>{}) with the wide sums when wide is true (and the CPU has
// them: wide comes from wideReadsAvailable), else with the portable ones.
template <typename Body>
void withClassCountSums(bool wide, const Body& body) {
#ifdef PRIMECHECK_WIDE_READS
  if (wide) return withWideSums(body);
#else
  (void)wide;
#endif
  body(std::type_identity<ClassCountSums>{});
}

}  // namespace series::count
