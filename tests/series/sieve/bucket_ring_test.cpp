// The buckets of the large sieving primes: every entry pushed comes back once, from its own
// segment's bucket, across chunk and arena edges, in arenas of ordinary and of huge pages, and
// again from chunks reused after a reset.
#include "sieve/bucket_ring.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sieve/huge_pages.hpp"
#include "sieve/sieving_primes.hpp"

namespace series {
namespace {

constexpr std::size_t kSlots = 64;

// Pushes entry k (prime k, offset its segment) into segment first + k % segments, then reads
// and takes every bucket. Returns the entries that did not come back exactly once from their
// own bucket, as read and as taken.
std::uint64_t pushAndTakeBack(BucketRing& ring, std::uint64_t first, std::size_t segments,
                              std::uint32_t entries) {
  for (std::uint32_t k = 0; k < entries; ++k) {
    const std::uint64_t segment = first + k % segments;
    ring.push(segment, {k, static_cast<std::uint32_t>(segment)});
  }
  std::vector<int> read(entries, 0);
  std::vector<int> taken(entries, 0);
  std::uint64_t misplaced = 0;
  for (std::uint64_t segment = first; segment < first + segments; ++segment) {
    const auto visitor = [&](std::vector<int>& seen) {
      return [&, segment](const BucketEntry* entry, const BucketEntry* end) {
        for (; entry != end; ++entry) {
          if (entry->prime >= entries || entry->offset != static_cast<std::uint32_t>(segment)) {
            ++misplaced;
          } else {
            ++seen[entry->prime];
          }
        }
      };
    };
    ring.read(segment, visitor(read));
    ring.take(segment, visitor(taken));
    ring.take(segment, visitor(taken));  // emptied by the first take
  }
  for (std::uint32_t k = 0; k < entries; ++k) misplaced += (read[k] != 1) + (taken[k] != 1);
  return misplaced;
}

// Entries that fill this many bytes pass the 2 MiB of small arenas.
std::uint32_t entriesFilling(std::size_t bytes) {
  return static_cast<std::uint32_t>(bytes / sizeof(BucketEntry));
}

TEST(BucketRing, EveryEntryComesBackOnceFromItsOwnBucket) {
  struct Case {
    const char* name;
    std::uint32_t entries;
    std::size_t expectedEntries;  // the hint given to reset
    std::size_t segments;
  };
  const std::uint32_t large = entriesFilling(3 * kHugePageBytes);
  const Case cases[] = {
      {"nothing", 0, 0, kSlots},
      {"within one chunk", 100, 100, 3},
      {"one bucket over many chunks", 5 * BucketRing::kChunkEntries + 7, 0, 1},
      {"past the small arenas without a hint", large, 0, kSlots},
      {"huge arenas from the start", large, large, kSlots},
      {"a hint far above the use", 1000, large, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BucketRing ring;
    ring.reset(kSlots, c.expectedEntries);
    // The ring's segments wrap around: segment numbers far from 0 use the same slots.
    EXPECT_EQ(pushAndTakeBack(ring, 0, c.segments, c.entries), 0u);
    EXPECT_EQ(pushAndTakeBack(ring, (1ull << 40) + 5, c.segments, c.entries), 0u);
  }
}

TEST(BucketRing, ResetEmptiesTheBucketsAndReusesTheirChunks) {
  BucketRing ring;
  const std::uint32_t large = entriesFilling(3 * kHugePageBytes);
  ring.reset(kSlots, large);
  for (std::uint32_t k = 0; k < large; ++k) ring.push(k % kSlots, {k, 0});
  // Fewer slots, entries left in every bucket: none of them may come back.
  ring.reset(kSlots / 2, 0);
  EXPECT_EQ(ring.slots(), kSlots / 2);
  EXPECT_EQ(pushAndTakeBack(ring, 7, kSlots / 2, large), 0u);
}

TEST(HugePageAllocator, LargeArraysStartOnAHugePageAndKeepTheirContents) {
  // Grown from a few bytes (the ordinary allocator) to megabytes (huge pages).
  SievingPrimeList values;
  for (std::uint32_t k = 0; k < 1'000'000; ++k) values.push_back(k * 7);
  ASSERT_GE(values.capacity() * sizeof(std::uint32_t), kSmallestHugeArray);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values.data()) % kHugePageBytes, 0u);
  std::uint64_t wrong = 0;
  for (std::uint32_t k = 0; k < values.size(); ++k) wrong += values[k] != k * 7;
  EXPECT_EQ(wrong, 0u);
}

}  // namespace
}  // namespace series
