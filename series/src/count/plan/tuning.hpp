// Every tuning choice of the count in one place, each with the reason for its value. The
// measurements behind them are in bench/README.md ("Tuning the count"). None of them changes a
// result: a test sweeps y over its whole legal range, and the rest only shape tasks and progress.
#pragma once

#include <cstddef>
#include <cstdint>

#include "count/tables/residue_classes.hpp"

namespace series::count {

// Below this x the primes are counted one by one: the formula needs x^(1/3) ≥ 17 (y beyond the
// wheel's primes) and costs more than the walk there.
inline constexpr std::uint64_t kCountDirectlyBelow = 1000;

// The 128-bit count keeps the sieve of [1, x/z] and the quotients x/(m·p_b) below 2^50 (they are
// taken through doubles) and x/p_b for p_b² ≥ y below 2^62: both hold below 10^22 with
// chooseY's y.
inline constexpr UInt128 kWideCountLimit = UInt128{10'000'000'000} * 1'000'000'000'000;

// The least y: a = π(y) ≥ 7, so that the sieved primes start beyond the wheel's.
inline constexpr std::uint64_t kLeastY = 17;

// Far more workers than any machine has: a saved or sent plan for more is damage, not a plan,
// and must not cut millions of tasks.
inline constexpr unsigned kMostPlanWorkers = 1u << 16;

// The rule for a legal count, which a saved state or a request from another process must meet
// before any of it is used: x from kCountDirectlyBelow to below kWideCountLimit, and
// max(x^(1/3), kLeastY) ≤ y ≤ √x.
bool isCountedX(UInt128 x);
bool isLegalY(UInt128 x, std::uint64_t y);

// y = α·x^(1/3) for a count of classCount classes, x^(1/3) ≤ y ≤ √x (for x ≥ 1000). A larger y
// moves work from the sieve of [1, x/z] to the leaves, whose cost grows with the number of
// classes asked for.
template <CountedX X>
std::uint64_t chooseY(X x, int classCount);

// The y that the tuning before chooseY's chose (one class with α at most 14 where chooseY allows
// 20). A count saved by a version with that tuning resumes with it, so that a retuning does not
// throw away the progress of the long counts saved before it; any other y of a saved count is
// refused, because the saved progress holds only for the y it was planned with.
template <CountedX X>
std::uint64_t earlierChosenY(X x, int classCount);

// z = kZPerY·y, within [y, √x]: the ordinary leaves reach up to z and the sieve covers [1, x/z].
// At 10^16 z = 2y was 3 % to 4 % faster than z = y (one and six classes), 3y and 4y slower; at
// 10^18 (y = 1.4·10^7) z = 2y took 0.71 times the processor time of z = y. The μ·lpf table up to
// z takes 0.38z bytes (mu_lpf_table.hpp): 11 MB at 10^18, 100 MB at 10^21.
inline constexpr std::uint64_t kZPerY = 2;
template <CountedX X>
std::uint64_t chooseZ(X x, std::uint64_t y);

// Fractions of the whole count's time taken by its terms, for progress (measured at x = 10^17 ..
// 10^18, one class): ordinary leaves, easy leaves, sieved leaves, then the two-prime products.
inline constexpr double kOrdinaryLeavesEnd = 0.01;
inline constexpr double kEasyLeavesEnd = 0.48;
inline constexpr double kSievedLeavesEnd = 0.9;

// A task's weight is its elementary steps plus this fixed cost of taking and ending it, so that
// empty tasks still move the progress.
inline constexpr double kTaskOverheadSteps = 1000.0;
inline double taskWeight(double steps) { return steps + kTaskOverheadSteps; }

// The ordinary leaves: numbers n ≤ y per task (about a millisecond each).
inline constexpr std::int64_t kOrdinaryLeavesPerTask = 1 << 18;

// The easy leaves: tasks of consecutive p_b with about equal numbers of leaves, at least this
// many leaves each, and about this many tasks per thread for an even finish.
inline constexpr double kEasyLeavesPerTaskAtLeast = 1e5;
inline constexpr double kEasyTasksPerThread = 64.0;
// The cost of one p_b beyond its leaves (its offsets and table reads), in leaves.
inline constexpr double kEasyCostPerPrime = 10;

// The window leaves (window_leaves.hpp): a window spans about 1/kWindowLowShare of its low, as
// the leaves thin out as 1/v² and the first windows hold most of them, within these numbers of
// groups of 64·q numbers for the modulus q (mod 18, 1152 numbers; 64 groups of the six classes
// take 6 KiB, 2048 take 192 KiB: a core's share of L2).
inline constexpr std::uint64_t kWindowLowShare = 16;
inline constexpr std::uint64_t kWindowGroupsAtLeast = 64;
inline constexpr std::uint64_t kWindowGroupsAtMost = 2048;
// A window's cost beyond its leaves, in leaves: per prime it holds (finding and marking it).
inline constexpr double kWindowCostPerPrime = 1.0;

// The sieved leaves: a segment holds about √(x/y) numbers, between these bits per class (a
// segment of 2^18 bits per class is 32 KiB a class: 192 KiB for the six classes mod 18, the size
// of a core's L2 share; 64 KiB for the two of mod 6, 256 KiB for the eight of mod 24).
inline constexpr std::uint32_t kSegmentBitsAtLeast = 1u << 16;
inline constexpr std::uint32_t kSegmentBitsAtMost = 1u << 18;
// Weights of a segment, in crossing-off steps: resetting it costs about a tenth of a step per
// number, summing a prime's block counters this much beyond the blocks, a leaf about as much
// as seven steps.
inline constexpr double kSegmentResetSteps = 0.1;
inline constexpr double kPrefixCountStepsPerPrime = 30.0;
inline constexpr double kStepsPerSievedLeaf = 7.0;
// The first segments near 2^64 take minutes: they poll the stop and credit their progress
// every this many primes.
inline constexpr std::uint32_t kPrimesBetweenPolls = 64;
// Segment results waiting to be merged in order, beyond which a worker that is more than two
// tasks per thread ahead waits.
inline constexpr std::size_t kSievedBacklogBytes = std::size_t{24} << 20;
inline constexpr unsigned kSievedLeadPerThread = 2;

// The sieved leaves of a count shared by several processes: their segments are cut into this
// many runs per slice and dealt out by weight (work_slice.hpp). At 10^15 one contiguous range
// per slice left two slices 40 % apart in this term; 16 runs each, dealt out, within 10 %.
inline constexpr unsigned kSievedRunsPerSlice = 16;

// The two-prime products: chunks of p per thread, for an even finish.
inline constexpr std::size_t kProductChunksPerThread = 32;

}  // namespace series::count
