#include "sieve/bucket_ring.hpp"

#include <new>

#include "sieve/huge_pages.hpp"

namespace series {

namespace {
// Chunks come in arenas of 64 (256 KiB): fine enough that the memory of a short run follows
// the number of entries in use, coarse enough that allocation costs nothing. Past the first
// 2 MiB, or from the start when the entries are known to fill that much, they come in arenas
// of huge pages: a run whose sieving primes fill megabytes of buckets then takes a page fault
// per 2 MiB rather than one per 4 KiB, which on a virtual machine cost as much as a fifth of
// a count's time.
constexpr std::size_t kArenaChunks = 64;
constexpr std::size_t kArenaBytes = kArenaChunks * BucketRing::kChunkBytes;
constexpr std::size_t kHugeArenaChunks = kHugePageBytes / BucketRing::kChunkBytes;
constexpr std::size_t kSmallArenas = kHugePageBytes / kArenaBytes;
}  // namespace

void BucketRing::FreeArena::operator()(Chunk* arena) const {
  if (bytes == kHugePageBytes) {
    freeHugePages(arena);
  } else {
    ::operator delete (arena, std::align_val_t{kChunkBytes});
  }
}

void BucketRing::reset(std::size_t slots, std::size_t expectedEntries) {
  for (BucketEntry*& cursor : cursors_) {
    take(static_cast<std::uint64_t>(&cursor - cursors_.data()),
         [](const BucketEntry*, const BucketEntry*) {});
  }
  cursors_.assign(slots, nullptr);
  mask_ = slots - 1;
  hugeArenas_ = hugeArenas_ || expectedEntries >= kSmallArenas * kArenaChunks * kChunkEntries;
}

BucketEntry* BucketRing::startChunk(BucketEntry* fullCursor) {
  if (free_ == nullptr) {
    hugeArenas_ = hugeArenas_ || arenas_.size() >= kSmallArenas;
    const std::size_t bytes = hugeArenas_ ? kHugePageBytes : kArenaBytes;
    void* memory = hugeArenas_ ? allocateHugePages(bytes)
                               : ::operator new (bytes, std::align_val_t{kChunkBytes});
    auto* arena = static_cast<Chunk*>(memory);
    arenas_.emplace_back(arena, FreeArena{bytes});
    const std::size_t chunks = hugeArenas_ ? kHugeArenaChunks : kArenaChunks;
    for (std::size_t i = 0; i < chunks; ++i) release(arena + i);
  }
  Chunk* chunk = free_;
  free_ = chunk->next;
  chunk->next = fullCursor == nullptr ? nullptr : chunkOf(fullCursor - 1);
  return chunk->entries;
}

}  // namespace series
