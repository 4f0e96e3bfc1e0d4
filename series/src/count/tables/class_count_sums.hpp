// Sums of the classes' counts over many reads, of a π group array (class_pi_group.hpp) or of a
// sieve segment's blocks (class_sieve.hpp). A count of several classes reads every class's
// count at each leaf's v and only ever adds them up per class, so the loops that read take the
// sums as a template parameter, in two kinds with equal results:
//  - ClassCountSums adds each read's counts one by one, on any CPU;
//  - WideClassCountSums, on x86-64 CPUs with AVX-512 VPOPCNTDQ, masks and counts the classes'
//    words in vector registers and keeps the sums there: for six classes a third of the
//    instructions per read of a π group, a fifth per read of a sieve block. withClassCountSums
//    picks it when the CPU has it (wideReadsAvailable); the loops are then compiled once more,
//    inlined whole into a function built for those instructions.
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

template <SievedModulus M>
using ClassSums = std::array<std::uint64_t, M::kClasses>;

// A sieve segment's block: kSieveBlockWords words of bits per class, the classes one after the
// other, and the counts before the block in kSieveBlockLanes lanes (the first kClasses used).
inline constexpr std::uint64_t kSieveBlockWords = 4;
inline constexpr std::uint64_t kSieveBlockLanes = kMostClasses;

template <SievedModulus M>
class ClassCountSums {
 public:
  // Adds the counts at M·q + r from the groups' start (countAllAt).
  void addAt(const std::vector<ClassPiGroup<M>>& groups, std::uint64_t q, std::uint64_t r) {
    ClassSums<M> counts;
    countAllAt<M>(groups, q, r, counts);
    add(counts);
  }
  // Adds the counts at bit q of a sieve block (q counted from the segment's start, its word
  // within the block q / 64 mod kSieveBlockWords) and residue r: class c counts its bits up to q
  // when r ≥ c and up to q − 1 when r < c, in the same word (for q ≡ 0 (mod 64) the word's
  // mask is then empty, and the bits before it are whole words or the prefix, 0 in the first
  // block, so the segment's first numbers need no case of their own).
  void addBlockAt(const std::uint64_t* words, const std::uint32_t* prefix, std::uint64_t q,
                  std::uint64_t r) {
    const std::uint64_t lastWord = q / 64 % kSieveBlockWords;
    const std::uint64_t upToQ = ~0ull >> (63 - q % 64);
    // The words before the last are whole: masks shared by the classes. The last word, masked
    // up to q (or q − 1), is read at its place; the last of a block never comes before.
    std::array<std::uint64_t, kSieveBlockWords - 1> whole;
    for (std::uint64_t w = 0; w + 1 < kSieveBlockWords; ++w)
      whole[w] = 0 - static_cast<std::uint64_t>(w < lastWord);
    for (int cls = 0; cls < M::kClasses; ++cls) {
      const auto dropLast = static_cast<unsigned>(r < M::residueOf(cls));  // no branch on r
      std::uint64_t sum =
          prefix[cls] +
          static_cast<std::uint64_t>(__builtin_popcountll(words[lastWord] & (upToQ >> dropLast)));
      for (std::uint64_t w = 0; w + 1 < kSieveBlockWords; ++w)
        sum += static_cast<std::uint64_t>(__builtin_popcountll(words[w] & whole[w]));
      sums_[cls] += sum;
      words += kSieveBlockWords;
    }
  }
  // Adds counts read another way.
  template <typename Count>
  void add(const std::array<Count, M::kClasses>& counts) {
    for (int cls = 0; cls < M::kClasses; ++cls) sums_[cls] += counts[cls];
  }
  ClassSums<M> sums() const { return sums_; }

 private:
  ClassSums<M> sums_{};
};

#ifdef PRIMECHECK_WIDE_READS

#define PRIMECHECK_WIDE_TARGET gnu::target("avx512f,avx512vl,avx512vpopcntdq")

// Whether this CPU runs WideClassCountSums.
inline bool wideReadsAvailable() {
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
         __builtin_cpu_supports("avx512vpopcntdq");
}

// A group's words, (bits, before) per class, as the lanes of 512-bit registers of four classes
// each and, for a modulus whose classes are not a multiple of four (six mod 18), one 256-bit
// register of the last two. A read masks the bits lanes, leaves the before lanes whole, counts
// the bits lanes and adds every lane to the sums: the sum of class c is lane 2c plus lane
// 2c + 1, added up once at the end.
template <SievedModulus M>
class WideClassCountSums {
 public:
  static constexpr int kClasses = M::kClasses;
  static constexpr int kFull = kClasses / 4;        // 512-bit registers of four classes
  static constexpr bool kTail = kClasses % 4 != 0;  // a 256-bit register of two more
  static constexpr int kPairs = kClasses / 2;       // sieve blocks: two classes per register
  static_assert(kClasses % 2 == 0 && sizeof(ClassPiWord) == 16);

  [[PRIMECHECK_WIDE_TARGET]] WideClassCountSums() {
    for (int k = 0; k < kFull; ++k) groupFull_[k] = _mm512_setzero_si512();
    groupTail_ = _mm256_setzero_si256();
    for (__m512i& r : blockWords_) r = _mm512_setzero_si512();
    blockPrefix_ = _mm512_setzero_si512();
  }

  [[PRIMECHECK_WIDE_TARGET]] void addAt(const std::vector<ClassPiGroup<M>>& groups, std::uint64_t q,
                                        std::uint64_t r) {
    const ClassPiWord* words = groups[q / 64].words.data();
    const auto upToQ = static_cast<long long>(~0ull >> (63 - q % 64));
    const auto rr = static_cast<long long>(r);
    // Class c counts one bit fewer when r < c (countAllAt); the before lanes hold residue 0.
    for (int k = 0; k < kFull; ++k) {
      const int c = 4 * k;
      const __mmask8 drop =
          _mm512_cmpgt_epu64_mask(_mm512_setr_epi64(kResidue[c], 0, kResidue[c + 1], 0,
                                                    kResidue[c + 2], 0, kResidue[c + 3], 0),
                                  _mm512_set1_epi64(rr));
      __m512i mask = _mm512_mask_set1_epi64(_mm512_set1_epi64(-1), kBitsLanes, upToQ);
      mask = _mm512_mask_srli_epi64(mask, drop, mask, 1);
      const __m512i bits = _mm512_and_si512(_mm512_loadu_si512(words + c), mask);
      groupFull_[k] =
          _mm512_add_epi64(groupFull_[k], _mm512_mask_popcnt_epi64(bits, kBitsLanes, bits));
    }
    if constexpr (kTail) {
      const int c = 4 * kFull;
      const __mmask8 drop = _mm256_cmpgt_epu64_mask(
          _mm256_setr_epi64x(kResidue[c], 0, kResidue[c + 1], 0), _mm256_set1_epi64x(rr));
      __m256i mask = _mm256_mask_set1_epi64(_mm256_set1_epi64x(-1), kBitsLanes, upToQ);
      mask = _mm256_mask_srli_epi64(mask, drop, mask, 1);
      const __m256i bits =
          _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + c)), mask);
      groupTail_ = _mm256_add_epi64(groupTail_, _mm256_mask_popcnt_epi64(bits, kBitsLanes, bits));
    }
  }
  // A sieve block's classes are registers of two classes' four words each. Every word before
  // the last is whole, the last is masked up to q, or q − 1 for the classes with r < c; the sums
  // are per word, and the counts before the block in one more register.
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
    for (int pair = 0; pair < kPairs; ++pair) {
      const int cls = 2 * pair;
      const __m512i residues = _mm512_setr_epi64(
          kResidue[cls], kResidue[cls], kResidue[cls], kResidue[cls], kResidue[cls + 1],
          kResidue[cls + 1], kResidue[cls + 1], kResidue[cls + 1]);
      const __m512i mask =
          _mm512_mask_blend_epi64(_mm512_cmpgt_epu64_mask(residues, rr), keepLast, dropLast);
      const __m512i bits = _mm512_and_si512(
          _mm512_loadu_si512(words + static_cast<std::size_t>(pair) * 2 * kSieveBlockWords), mask);
      blockWords_[pair] = _mm512_add_epi64(blockWords_[pair], _mm512_popcnt_epi64(bits));
    }
    blockPrefix_ = _mm512_add_epi64(
        blockPrefix_,
        _mm512_maskz_cvtepu32_epi64(kClassLanes,
                                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(prefix))));
  }
  template <typename Count>
  void add(const std::array<Count, kClasses>& counts) {
    for (int cls = 0; cls < kClasses; ++cls) other_[cls] += counts[cls];
  }
  [[PRIMECHECK_WIDE_TARGET]] ClassSums<M> sums() const {
    alignas(64) std::array<std::uint64_t, std::size_t{2} * kMostClasses> lanes{};
    for (int k = 0; k < kFull; ++k)
      _mm512_store_si512(lanes.data() + 8 * static_cast<std::size_t>(k), groupFull_[k]);
    if constexpr (kTail)
      _mm256_store_si256(
          reinterpret_cast<__m256i*>(lanes.data() + 8 * static_cast<std::size_t>(kFull)),
          groupTail_);
    alignas(64) std::array<std::array<std::uint64_t, 8>, kPairs + 1> blocks;
    for (int pair = 0; pair < kPairs; ++pair)
      _mm512_store_si512(blocks[pair].data(), blockWords_[pair]);
    _mm512_store_si512(blocks[kPairs].data(), blockPrefix_);
    ClassSums<M> sums = other_;
    for (std::size_t cls = 0; cls < sums.size(); ++cls) {
      sums[cls] += lanes[2 * cls] + lanes[2 * cls + 1] + blocks[kPairs][cls];
      for (std::size_t w = 0; w < kSieveBlockWords; ++w)
        sums[cls] += blocks[cls / 2][kSieveBlockWords * (cls % 2) + w];
    }
    return sums;
  }

 private:
  static constexpr __mmask8 kBitsLanes = 0x55;
  static constexpr __mmask8 kClassLanes = static_cast<__mmask8>((1u << kClasses) - 1);
  static constexpr std::array<long long, kClasses> kResidue = [] {
    std::array<long long, kClasses> residues{};
    for (int cls = 0; cls < kClasses; ++cls)
      residues[cls] = static_cast<long long>(M::residueOf(cls));
    return residues;
  }();
  // Plain arrays: std::array would drop the vector types' alignment attributes.
  __m512i groupFull_[kFull > 0 ? kFull : 1];  // the reads of π groups
  __m256i groupTail_;
  __m512i blockWords_[kPairs];  // the reads of sieve blocks
  __m512i blockPrefix_;
  ClassSums<M> other_{};
};

// Runs body(std::type_identity<WideClassCountSums<M>>{}) inlined whole, for the wide
// instructions.
template <SievedModulus M, typename Body>
[[gnu::flatten, PRIMECHECK_WIDE_TARGET]] void withWideSums(const Body& body) {
  body(std::type_identity<WideClassCountSums<M>>{});
}

#else

inline bool wideReadsAvailable() { return false; }

#endif

// Runs body(std::type_identity<Sums>{}) with the wide sums when wide is true (and the CPU has
// them: wide comes from wideReadsAvailable), else with the portable ones.
template <SievedModulus M, typename Body>
void withClassCountSums(bool wide, const Body& body) {
#ifdef PRIMECHECK_WIDE_READS
  if (wide) return withWideSums<M>(body);
#else
  (void)wide;
#endif
  body(std::type_identity<ClassCountSums<M>>{});
}

}  // namespace series::count
