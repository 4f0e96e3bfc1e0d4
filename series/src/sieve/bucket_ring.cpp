#include "sieve/bucket_ring.hpp"

#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace series {

namespace {
// Chunks come in arenas of 64 (256 KiB): fine enough that the memory of a short run follows
// the number of entries in use, coarse enough that allocation costs nothing. Past the first
// 2 MiB they come in arenas of 2 MiB that the system may back with one huge page: a run whose
// sieving primes fill megabytes of buckets then takes a page fault per 2 MiB rather than one
// per 4 KiB, which on a virtual machine cost as much as a fifth of a count's time.
constexpr std::size_t kArenaChunks = 64;
constexpr std::size_t kArenaBytes = kArenaChunks * BucketRing::kChunkBytes;
constexpr std::size_t kHugeArenaBytes = std::size_t{2} << 20;
constexpr std::size_t kHugeArenaChunks = kHugeArenaBytes / BucketRing::kChunkBytes;
constexpr std::size_t kSmallArenas = kHugeArenaBytes / kArenaBytes;
}  // namespace

// Aligned operator new rather than std::aligned_alloc, which the Windows C library lacks.
void BucketRing::FreeArena::operator()(Chunk* arena) const {
  ::operator delete (arena, std::align_val_t{alignment});
}

void BucketRing::reset(std::size_t slots) {
  for (BucketEntry*& cursor : cursors_) {
    take(static_cast<std::uint64_t>(&cursor - cursors_.data()),
         [](const BucketEntry*, const BucketEntry*) {});
  }
  cursors_.assign(slots, nullptr);
  mask_ = slots - 1;
}

BucketEntry* BucketRing::startChunk(BucketEntry* fullCursor) {
  if (free_ == nullptr) {
    const bool huge = arenas_.size() >= kSmallArenas;
    const std::size_t bytes = huge ? kHugeArenaBytes : kArenaBytes;
    const std::size_t alignment = huge ? kHugeArenaBytes : kChunkBytes;
    void* memory = ::operator new (bytes, std::align_val_t{alignment});
#ifdef __linux__
    // Advice only: where huge pages are off, nothing changes.
    if (huge) ::madvise(memory, bytes, MADV_HUGEPAGE);
#endif
    auto* arena = static_cast<Chunk*>(memory);
    arenas_.emplace_back(arena, FreeArena{alignment});
    const std::size_t chunks = huge ? kHugeArenaChunks : kArenaChunks;
    for (std::size_t i = 0; i < chunks; ++i) release(arena + i);
  }
  Chunk* chunk = free_;
  free_ = chunk->next;
  chunk->next = fullCursor == nullptr ? nullptr : chunkOf(fullCursor - 1);
  return chunk->entries;
}

}  // namespace series
