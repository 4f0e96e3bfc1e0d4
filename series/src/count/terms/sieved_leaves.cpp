// S2 over the segmented sieve: segments of [1, x/z] in ascending order, each sieved by
// p_3 .. p_b in turn; before crossing off p_b every leaf m·p_b with x/(m·p_b) in the segment
// reads φ(v, b − 1; d) for the classes d its target classes need. Each segment is a task that
// runs on any worker (with the worker's own sieve) and counts relative to its own start; the
// results are merged in order, which adds the counts of all earlier segments (per b and class)
// to each segment's leaves. The merged prefix is the term's state, from which it resumes. A
// shared count's slice sieves its runs of segments (work_slice.hpp), each merged from its start.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <stdexcept>

#include "count/plan/tuning.hpp"
#include "count/state/work_slice.hpp"
#include "count/tables/class_sieve.hpp"
#include "count/tables/phi_wheel.hpp"
#include "count/terms/count_parts.hpp"
#include "count/terms/prime_leaf_sums.hpp"
#include "count/terms/window_leaves.hpp"
#include "tasks/in_order_merge.hpp"

namespace series::count {

namespace {

constexpr std::uint32_t kFirstSieved = kWheelPrimeCount + 1;  // b of p_7 = 17
constexpr std::uint64_t kEveryM = ~0ull;

using ClassSigns = std::array<std::int64_t, kMostClasses>;

struct SegmentResult {
  SignedCounts leaves{};                                        // relative to the segment's start
  std::uint32_t lastB = 0;                                      // b ≤ lastB were sieved
  std::vector<ClassSigns> signs;                                // [b][class of m·p_b]: Σ −μ(m)
  std::vector<std::array<std::uint64_t, kMostClasses>> counts;  // [b][d]: φ(high) − φ(low)
};

std::size_t bytesOf(const SegmentResult& r) {
  return r.signs.size() * sizeof(r.signs[0]) + r.counts.size() * sizeof(r.counts[0]);
}

// x may have 128 bits: then x/low, x/p_b and x/(m·p_b)'s dividend are 128-bit, while the
// segments, v < x/z and the prime leaves' x/p_b (p_b² ≥ z) stay 64-bit.
template <CountedX X, SievedModulus M>
class SievedLeaves {
 public:
  static constexpr int kClasses = M::kClasses;
  // [k][e]: for the k-th target class c and m in class e, the class d whose φ the leaf m·p_b
  // adds to c (for one class of p_b).
  using PhiClasses = std::array<std::array<std::uint8_t, kClasses>, kClasses>;

  SievedLeaves(X x, const LeafTables<M>& t, const ClassList& targets)
      : x_(x), t_(t), targets_(targets) {
    zEnd_ = static_cast<std::uint64_t>(x / t.z + 1);
    // Segments of about √(x/z) numbers.
    const double root = std::sqrt(static_cast<double>(zEnd_)) / M::kModulus;
    bits_ = kSegmentBitsAtLeast;
    while (bits_ < root && bits_ < kSegmentBitsAtMost) bits_ *= 2;
    segment_ = M::kModulus * bits_;
    segments_ = (zEnd_ + segment_ - 1) / segment_;
    primeBound_.assign(t.a + 1, 0);  // cut to the b with leaves below
    for (std::uint32_t b = kFirstSieved; b < t.a; ++b) {
      const std::uint64_t pb = t.primes[b];
      if (pb * pb < t.z) {
        // The μ·lpf table keeps the lpf indices up to kLargestIndex: π(√z) stays far below it
        // for every z ≤ √x < 10^11.
        if (b >= static_cast<std::uint32_t>(MuLpfTable::kLargestIndex))
          throw std::logic_error("sieved leaves: the μ·lpf table's indices are too small for z");
        primeBound_[b] = kEveryM;
        lastB_ = b;  // composite m possible: every leaf goes through the sieve
      } else {
        primeBound_[b] = hardPrimeLeafBound(x, t.y, pb);  // v ≥ p_b²; the rest are easy
        if (primeBound_[b] <= pb) break;  // no hard leaf, nor for any larger p_b (x/p_b³ falls)
        lastB_ = b;
      }
    }
    // Only the b up to lastB_ have leaves here: the tables per b end there (at 10^18 some
    // thousands of the 900 000 primes up to y).
    const std::size_t tableEnd = std::max(lastB_, kFirstSieved) + 1;
    primeBound_.resize(tableEnd);
    primeBound_.shrink_to_fit();
    for (int pbCls = 0; pbCls < kClasses; ++pbCls) {
      std::size_t k = 0;
      for (const int c : targets_) {
        for (int e = 0; e < kClasses; ++e)
          phiClasses_[pbCls][k][e] =
              static_cast<std::uint8_t>(M::kQuotient[c][M::kProduct[e][pbCls]]);
        ++k;
      }
    }
    invPrimes_.assign(tableEnd, 0.0);
    for (std::uint32_t b = 1; b < tableEnd && b <= t.a; ++b)
      invPrimes_[b] = invPrimes_[b - 1] + 1.0 / t.primes[b];
  }

  // The largest b with a leaf at or above low: p_b² < x/low.
  std::uint32_t lastBFrom(std::uint64_t low) const {
    if (lastB_ < kFirstSieved) return 0;
    if (low == 0) return lastB_;
    std::uint32_t lo = kFirstSieved - 1, hi = lastB_;  // answer in [lo, hi]
    while (lo < hi) {
      const std::uint32_t mid = (lo + hi + 1) / 2;
      const auto pm = static_cast<unsigned __int128>(t_.primes[mid]);
      if (pm * pm * low < x_)
        lo = mid;
      else
        hi = mid - 1;
    }
    return lo;
  }

  // About how many leaves have x/(m·p_b) in [low, high), for progress: a sixth of the m for
  // composite m (those coprime to 6 that are squarefree and free of p_1 .. p_b), the primes by
  // their density for prime m.
  double leavesAbout(std::uint64_t low, std::uint64_t high, std::uint32_t lastB) const {
    const double xLow = low == 0 ? static_cast<double>(x_) : static_cast<double>(x_) / low;
    const double xHigh = static_cast<double>(x_) / static_cast<double>(high);
    const auto z = static_cast<double>(t_.z);
    double leaves = 0;
    for (std::uint32_t b = kFirstSieved; b <= lastB; ++b) {
      const double pb = t_.primes[b];
      const double mHigh = std::min(z, xLow / pb), mLow = std::max(z / pb, xHigh / pb);
      if (mHigh <= mLow) continue;
      if (primeBound_[b] == kEveryM) {
        leaves += (mHigh - mLow) / 6;
      } else {
        const double qHigh = std::min(mHigh, static_cast<double>(primeBound_[b]));
        const double qLow = std::max(mLow, pb);
        if (qHigh > qLow) leaves += (qHigh - qLow) / std::log(qHigh);
      }
    }
    return leaves;
  }

  // Sieves the segments from the first not merged yet, or a shared count's slice of them;
  // false when stopped.
  bool run(TaskPool& pool, SharedCountState& state) {
    const std::vector<double> weights = segmentWeights();
    const WorkSlice slice = state.update([](CountState& s) { return s.slice; });
    std::vector<std::size_t> segments;  // in the order they are merged
    std::vector<bool> startsRun;        // per entry of segments
    std::size_t merged = 0;             // entries merged; the merge is called in order
    if (slice.whole()) {
      merged = state.update([&](CountState& s) {
        s.sievedLeaves.begin("sieved leaves", segments_, lastB_ + 1);
        return s.sievedLeaves.nextSegment;
      });
      for (std::uint64_t i = 0; i < segments_; ++i) segments.push_back(i);
      startsRun.assign(segments.size(), false);
    } else {
      for (const TaskRange& run : runsOfSlice(slice, weights, kSievedRunsPerSlice))
        for (std::size_t i = run.begin; i < run.end; ++i) {
          segments.push_back(i);
          startsRun.push_back(i == run.begin);
        }
    }
    std::vector<double> segmentWeights;
    segmentWeights.reserve(segments.size());
    for (const std::size_t i : segments) segmentWeights.push_back(weights[i]);

    std::vector<std::unique_ptr<ClassSieve<M>>> sieves(pool.workers());
    const std::size_t firstToMerge = merged;
    tasks::InOrderMerge<SegmentResult> merge(
        [&](const SegmentResult& r) {
          const std::size_t i = merged++;
          state.update([&](CountState& s) {
            if (slice.whole()) {
              s.sievedLeaves.merge(r.leaves, r.signs, r.counts, targets_, kQuotientTableOf<M>);
              return;
            }
            if (startsRun[i])
              s.sievedRuns.emplace_back().begin("sieved leaves", segments_,
                                                lastBFrom(segments[i] * segment_) + 1, segments[i]);
            s.sievedRuns.back().merge(r.leaves, r.signs, r.counts, targets_, kQuotientTableOf<M>);
          });
        },
        bytesOf, kSievedBacklogBytes, std::size_t{kSievedLeadPerThread} * pool.workers(),
        firstToMerge);
    return pool.run(segmentWeights, [&](TaskWorker& worker, std::size_t i) {
      if (i < firstToMerge) return;  // merged before
      merge.waitForTurn(i, worker);
      std::unique_ptr<ClassSieve<M>>& sieve = sieves[worker.index()];
      if (!sieve) sieve = std::make_unique<ClassSieve<M>>(bits_);
      SegmentResult result;
      if (!sieveSegment(segments[i], segmentWeights[i], *sieve, worker, result)) return;
      merge.put(i, std::move(result));
    });
  }

 private:
  // Each segment's weight in crossing-off steps: its crossing off (a step per multiple of the
  // primes from 17 on), per prime the prefix counts of its blocks, and its leaves. The leaves
  // crowd into the first segments and thin out smoothly beyond, and their estimate is a loop
  // over every b: the first kExactWeightSegments segments take their own, each later segment i
  // an even share of one estimate for a run of i / kExactWeightSegments segments (at 10^20 one
  // per segment was seconds of the plan, before any worker starts).
  std::vector<double> segmentWeights() const {
    constexpr std::uint64_t kExactWeightSegments = 64;
    std::vector<double> weights(static_cast<std::size_t>(segments_));
    const double perPrime = kClasses * static_cast<double>(bits_) / ClassSieve<M>::kBlockBits +
                            kPrefixCountStepsPerPrime;
    for (std::uint64_t first = 0; first < segments_;) {
      const std::uint64_t end =
          std::min(segments_, first + std::max<std::uint64_t>(1, first / kExactWeightSegments));
      const double leaves =
          leavesAbout(first * segment_, end * segment_, lastBFrom(first * segment_)) /
          static_cast<double>(end - first);
      for (std::uint64_t segment = first; segment < end; ++segment) {
        const std::uint32_t lastB = lastBFrom(segment * segment_);
        const double crossing =
            kSegmentResetSteps + invPrimes_[lastB] - invPrimes_[kFirstSieved - 1];
        weights[segment] = taskWeight(kClasses * static_cast<double>(bits_) * crossing +
                                      perPrime * lastB + kStepsPerSievedLeaf * leaves);
      }
      first = end;
    }
    return weights;
  }

  // Sieves one segment by p_7 .. p_lastB and reads the leaves of each p_b before crossing it
  // off. False when stopped.
  bool sieveSegment(std::uint64_t segment, double weight, ClassSieve<M>& sieve, TaskWorker& worker,
                    SegmentResult& r) const {
    const std::uint64_t low = segment * segment_;
    const std::uint32_t lastB = lastBFrom(low);
    r.lastB = lastB;
    if (lastB < kFirstSieved) return true;
    r.signs.assign(lastB + 1, {});
    r.counts.assign(lastB + 1, {});
    const double crossingTotal = invPrimes_[lastB] - invPrimes_[kFirstSieved - 1];
    std::uint32_t creditedB = kFirstSieved - 1;
    sieve.reset(low);
    const X xLow = low == 0 ? x_ : x_ / low;  // leaves: m·p_b in (x/high, x/low]
    const X xHigh = x_ / sieve.high();
    for (std::uint32_t b = kFirstSieved; b <= lastB; ++b) {
      // The first segments near 2^64 take minutes: a stop must not wait for their end, and
      // their progress is told as it is made, by the fraction of the crossing off done (Σ 1/p).
      if (b % kPrimesBetweenPolls == 0) {
        if (worker.stopped()) return false;
        worker.credit(weight * (invPrimes_[b] - invPrimes_[creditedB]) / crossingTotal);
        creditedB = b;
      }
      const std::uint64_t pb = t_.primes[b];
      const int pbCls = M::classOf(pb);
      const PhiClasses& phiClass = phiClasses_[pbCls];
      ClassSigns signs{};    // [class e of m]: Σ −μ(m) in this segment
      ClassSigns phiSums{};  // [target]: Σ −μ(m)·(φ(v) − φ(low)) in it
      readLeavesOf(b, xLow, xHigh, sieve, signs, phiSums);
      // The leaves' φ counted from the segment's start: add φ(low) − φ(segment start) for each.
      std::size_t k = 0;
      for (const int c : targets_) {
        __int128 sum = phiSums[c];
        for (int e = 0; e < kClasses; ++e)
          sum += static_cast<__int128>(signs[e]) * r.counts[b][phiClass[k][e]];
        r.leaves[c] += sum;
        ++k;
      }
      for (int e = 0; e < kClasses; ++e) r.signs[b][M::kProduct[e][pbCls]] += signs[e];
      for (int d = 0; d < kClasses; ++d) r.counts[b][d] += sieve.remaining(d);
      if (b < lastB) sieve.cross(pb);
    }
    return true;
  }

  // The leaves m·p_b with x/(m·p_b) in the sieve's segment, for x/low ≥ m·p_b > x/high.
  [[gnu::always_inline]] void readLeavesOf(std::uint32_t b, X xLow, X xHigh, ClassSieve<M>& sieve,
                                           ClassSigns& signs, ClassSigns& phiSums) const {
    const std::uint64_t pb = t_.primes[b];
    const auto mHigh = static_cast<std::uint64_t>(std::min<X>(t_.z, xLow / pb));
    const auto mLow = static_cast<std::uint64_t>(std::max<X>(t_.z / pb, xHigh / pb));  // exclusive
    if (mHigh <= mLow) return;
    const X xp = x_ / pb;  // v = ⌊xp/m⌋ < x/z < 2^50
    // The largest v.
    sieve.countBlocks(static_cast<std::uint64_t>(std::min<X>(sieve.high() - 1, xp / (mLow + 1))));
    const PhiClasses& phiClass = phiClasses_[M::classOf(pb)];
    if (primeBound_[b] == kEveryM) {  // p_b² < y: every squarefree m with lpf(m) > p_b
      // Below 2^53 a double division is exact as it stands (residue_classes.hpp): up to 10^16
      // every p_b, at 10^18 every p_b from 113 on.
      if (xp < kExactDoubleDivisionBelow)
        compositeLeavesBy<true>(b, mLow, mHigh, xp, phiClass, sieve, signs, phiSums);
      else
        compositeLeavesBy<false>(b, mLow, mHigh, xp, phiClass, sieve, signs, phiSums);
    } else {  // m = q prime, p_b < q ≤ primeBound_[b]
      const std::uint64_t qHigh = std::min(mHigh, primeBound_[b]);
      const std::uint64_t qLow = std::max(mLow, pb);
      // p_b² ≥ z ≥ y here, so x/p_b < x/√y fits 64 bits for every x below 10^22.
      if (qHigh > qLow)
        primeLeaves(qLow, qHigh, static_cast<std::uint64_t>(xp), phiClass, sieve, signs, phiSums);
    }
  }

  // One class reads one class per leaf; several read the six at once, with the wide sums where
  // the CPU has them.
  template <bool kExactDivision>
  void compositeLeavesBy(std::uint32_t b, std::uint64_t mLow, std::uint64_t mHigh, X xp,
                         const PhiClasses& phiClass, const ClassSieve<M>& sieve, ClassSigns& signs,
                         ClassSigns& phiSums) const {
    if (targets_.size() == 1)
      compositeLeavesOfOneTarget<kExactDivision>(b, mLow, mHigh, xp, phiClass, sieve, signs,
                                                 phiSums);
    else
      withClassCountSums<M>(t_.wideReads, [&]<typename Sums>(std::type_identity<Sums>) {
        compositeLeaves<Sums, kExactDivision>(b, mLow, mHigh, xp, phiClass, sieve, signs, phiSums);
      });
  }

  // The leaves m·p_b for the squarefree m in (mLow, mHigh] with lpf(m) > p_b: read(v, e, minus)
  // for each, with e the class of m and minus for −μ(m) = −1. Whether m is a leaf is close to a
  // coin toss: 64 m are tested at once into a mask (the μ·lpf entries above b), in three passes:
  // the leaves' indices from the mask's bits, read from the top (descending m, ascending v);
  // their quotients and classes; then the reads. The divisions of a pass do not wait for each
  // other's reads, so the processor runs them side by side. kExactDivision: xp < 2^53.
  template <bool kExactDivision, typename Read>
  [[gnu::always_inline]] void forEachLeafOf(std::uint32_t b, std::uint64_t mLow,
                                            std::uint64_t mHigh, X xp, const Read& read) const {
    const auto xpDouble = static_cast<double>(xp);
    const MuLpfTable& muLpf = t_.muLpf;
    const auto bIndex = static_cast<std::int16_t>(b);  // below MuLpfTable::kLargestIndex
    const std::int64_t first = MuLpfTable::indexAtMost(mLow) + 1;
    const std::int64_t last = MuLpfTable::indexAtMost(mHigh);
    std::array<std::uint8_t, 64> places;  // k of the leaf's index base + k
    std::array<std::uint64_t, 64> quotients;
    std::array<std::uint8_t, 64> classes;
    for (std::int64_t base = last - last % 64; base + 63 >= first; base -= 64) {
      std::uint64_t leaves = muLpf.entriesAbove(base, bIndex);
      if (last - base < 63) leaves &= ~0ull >> (63 - (last - base));
      if (base < first) leaves &= ~0ull << (first - base);
      // From the lowest bit up, into places from the end: the highest k comes first.
      const auto count = static_cast<std::size_t>(__builtin_popcountll(leaves));
      for (std::size_t i = count; leaves != 0; leaves &= leaves - 1)
        places[--i] = static_cast<std::uint8_t>(__builtin_ctzll(leaves));
      // The block's m are a turn of the wheel plus residues: m and its class without a division.
      const std::uint64_t turn = MuLpfTable::turnOf(base);
      const std::uint64_t turnStart = turn * MuLpfTable::kWheel;
      const std::uint16_t* residues = MuLpfTable::residuesFrom(base);
      const std::uint8_t* residueClasses = kClassOfTurnAndResidue.data() +
                                           turn % kTurnRows * MuLpfTable::kWheelCoprime +
                                           MuLpfTable::residuePlaceOf(base);
      for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t m = turnStart + residues[places[i]];
        quotients[i] =
            kExactDivision ? divideBelowTwoTo53(xpDouble, m) : divideSmallQuotient(xp, xpDouble, m);
        classes[i] = residueClasses[places[i]];
      }
      const std::int16_t* entries = muLpf.entriesFrom(base);
      for (std::size_t i = 0; i < count; ++i)
        read(quotients[i], classes[i], entries[places[i]] > 0);
    }
  }

  // The leaves of forEachLeafOf for one target, which reads one class per leaf.
  template <bool kExactDivision>
  void compositeLeavesOfOneTarget(std::uint32_t b, std::uint64_t mLow, std::uint64_t mHigh, X xp,
                                  const PhiClasses& phiClass, const ClassSieve<M>& sieve,
                                  ClassSigns& signs, ClassSigns& phiSums) const {
    const std::array<std::uint8_t, kClasses>& phiClassOf = phiClass[0];
    std::int64_t sum = 0;
    ClassSigns signSums{};
    forEachLeafOf<kExactDivision>(b, mLow, mHigh, xp, [&](std::uint64_t v, int e, bool minus) {
      const std::int64_t sign = minus ? -1 : 1;
      signSums[e] += sign;
      sum += sign * static_cast<std::int64_t>(sieve.count(v, phiClassOf[e]));
    });
    for (int e = 0; e < kClasses; ++e) signs[e] += signSums[e];
    phiSums[targets_[0]] += sum;
  }

  // The leaves m·p_b for the squarefree m in (mLow, mHigh] with lpf(m) > p_b, for several
  // targets, which add up their reads in Sums (class_count_sums.hpp); kExactDivision: xp < 2^53.
  template <typename Sums, bool kExactDivision>
  void compositeLeaves(std::uint32_t b, std::uint64_t mLow, std::uint64_t mHigh, X xp,
                       const PhiClasses& phiClass, const ClassSieve<M>& sieve, ClassSigns& signs,
                       ClassSigns& phiSums) const {
    // [2e + (μ(m) = 1)]: Σ φ(v; d) over the m of class e with −μ(m) = 1, then −μ(m) = −1.
    std::array<Sums, std::size_t{2} * kClasses> bySign;
    forEachLeafOf<kExactDivision>(b, mLow, mHigh, xp, [&](std::uint64_t v, int e, bool minus) {
      signs[e] += minus ? -1 : 1;
      sieve.addAll(v, bySign[2 * e + (minus ? 1 : 0)]);
    });
    // The k-th target takes class phiClass[k][e] of the leaves of class e.
    for (int e = 0; e < kClasses; ++e) {
      const ClassSums<M> plus = bySign[2 * e].sums(), minus = bySign[2 * e + 1].sums();
      for (int k = 0; k < targets_.size(); ++k) {
        const int d = phiClass[k][e];
        phiSums[targets_[k]] +=
            static_cast<std::int64_t>(plus[d]) - static_cast<std::int64_t>(minus[d]);
      }
    }
  }

  // The leaves q·p_b for the primes q in (qLow, qHigh], class by class of q.
  void primeLeaves(std::uint64_t qLow, std::uint64_t qHigh, std::uint64_t xp,
                   const PhiClasses& phiClass, const ClassSieve<M>& sieve, ClassSigns& signs,
                   ClassSigns& phiSums) const {
    if (xp < kExactInverseDivisionBelow)
      primeLeavesBy<true>(qLow, qHigh, xp, phiClass, sieve, signs, phiSums);
    else
      primeLeavesBy<false>(qLow, qHigh, xp, phiClass, sieve, signs, phiSums);
  }

  // As compositeLeavesBy, for the prime leaves.
  template <bool kExactDivision>
  void primeLeavesBy(std::uint64_t qLow, std::uint64_t qHigh, std::uint64_t xp,
                     const PhiClasses& phiClass, const ClassSieve<M>& sieve, ClassSigns& signs,
                     ClassSigns& phiSums) const {
    if (targets_.size() == 1)
      primeLeavesFor<1, ClassCountSums<M>, kExactDivision>(qLow, qHigh, xp, phiClass, sieve, signs,
                                                           phiSums);
    else
      withClassCountSums<M>(t_.wideReads, [&]<typename Sums>(std::type_identity<Sums>) {
        primeLeavesFor<0, Sums, kExactDivision>(qLow, qHigh, xp, phiClass, sieve, signs, phiSums);
      });
  }

  // kFixedTargets: the number of target classes when known when compiling (a count of one
  // class keeps a loop without an inner one), 0 when not; several add up their reads in Sums.
  // kExactDivision: xp < 2^50 (prime_leaf_sums.hpp).
  template <int kFixedTargets, typename Sums, bool kExactDivision>
  void primeLeavesFor(std::uint64_t qLow, std::uint64_t qHigh, std::uint64_t xp,
                      const PhiClasses& phiClass, const ClassSieve<M>& sieve, ClassSigns& signs,
                      ClassSigns& phiSums) const {
    const auto xpDouble = static_cast<double>(xp);
    std::array<std::uint32_t, kClasses> lowIndex, highIndex;
    t_.pi.countAll(qLow, lowIndex);
    t_.pi.countAll(qHigh, highIndex);
    for (int e = 0; e < kClasses; ++e) signs[e] += highIndex[e] - lowIndex[e];
    // Each leaf's v is taken once and read for every target class: one target reads its one
    // class, several read the six at once and sum them by class.
    const int targetCount = kFixedTargets > 0 ? kFixedTargets : targets_.size();
    ClassSigns sums{};  // by target's place k
    for (int e = 0; e < kClasses; ++e) {
      const std::uint32_t* qs = t_.classPrimes[e].values.data();
      const double* inverses = t_.classPrimes[e].inverses.data();
      if constexpr (kFixedTargets == 1) {
        for (std::uint32_t i = highIndex[e]; i > lowIndex[e]; --i) {
          const std::uint64_t v =
              leafQuotient<kExactDivision>(xp, xpDouble, qs[i - 1], inverses[i - 1]);
          sums[0] += static_cast<std::int64_t>(sieve.count(v, phiClass[0][e]));
        }
      } else {
        Sums byClass;  // [d]: Σ φ(v; d)
        for (std::uint32_t i = highIndex[e]; i > lowIndex[e]; --i)
          sieve.addAll(leafQuotient<kExactDivision>(xp, xpDouble, qs[i - 1], inverses[i - 1]),
                       byClass);
        const ClassSums<M> summed = byClass.sums();
        for (int k = 0; k < targetCount; ++k)
          sums[k] += static_cast<std::int64_t>(summed[phiClass[k][e]]);
      }
    }
    for (int k = 0; k < targetCount; ++k) phiSums[targets_[k]] += sums[k];
  }

  // The classes of the m of a wheel's turn, by the turn's row and the residue's place: the
  // turns' starts, multiples of 30030, fall into kTurnRows residues mod M.
  static constexpr std::uint64_t kTurnStep = MuLpfTable::kWheel % M::kModulus;
  static constexpr std::uint64_t kTurnRows = M::kModulus / std::gcd(kTurnStep, M::kModulus);
  static constexpr auto kClassOfTurnAndResidue = [] {
    std::array<std::uint8_t, kTurnRows * MuLpfTable::kWheelCoprime> classes{};
    for (std::uint64_t row = 0; row < kTurnRows; ++row)
      for (std::uint64_t place = 0; place < MuLpfTable::kWheelCoprime; ++place)
        classes[row * MuLpfTable::kWheelCoprime + place] =
            static_cast<std::uint8_t>(M::classOf(row * kTurnStep + MuLpfTable::residues()[place]));
    return classes;
  }();

  X x_;
  const LeafTables<M>& t_;
  ClassList targets_;
  std::array<PhiClasses, kClasses> phiClasses_{};  // by the class of p_b
  std::uint64_t zEnd_;
  std::uint32_t bits_;
  std::uint64_t segment_;
  std::uint64_t segments_;
  std::uint32_t lastB_ = 0;
  std::vector<std::uint64_t> primeBound_;  // kEveryM: m from the μ·lpf table
  std::vector<double> invPrimes_;          // Σ_{i ≤ b} 1/p_i
};

}  // namespace

template <CountedX X, SievedModulus M>
bool sievedLeaves(X x, const LeafTables<M>& tables, const ClassList& targets, TaskPool& pool,
                  SharedCountState& state) {
  SievedLeaves<X, M> leaves(x, tables, targets);
  return leaves.run(pool, state);
}

#define PRIMECHECK_SIEVED_LEAVES(X, M)                                             \
  template bool sievedLeaves(X, const LeafTables<M>&, const ClassList&, TaskPool&, \
                             SharedCountState&);
PRIMECHECK_FOR_COUNTS(PRIMECHECK_SIEVED_LEAVES)
#undef PRIMECHECK_SIEVED_LEAVES

}  // namespace series::count
