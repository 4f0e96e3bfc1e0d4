#include "bucket_ring.hpp"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace series {

namespace {
// Chunks come in 2 MiB arenas, aligned so that the kernel may back each with one huge page:
// the pushes scatter over hundreds of chunks, and 4 KiB pages would cost a TLB miss apiece.
constexpr std::size_t kArenaBytes = std::size_t{2} << 20;
constexpr std::size_t kArenaChunks = kArenaBytes / BucketRing::kChunkBytes;
}  // namespace

void BucketRing::FreeArena::operator()(Chunk* arena) const { std::free(arena); }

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
    void* memory = std::aligned_alloc(kArenaBytes, kArenaBytes);
    if (memory == nullptr) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(memory, kArenaBytes, MADV_HUGEPAGE);
#endif
    auto* arena = static_cast<Chunk*>(memory);
    arenas_.emplace_back(arena);
    for (std::size_t i = 0; i < kArenaChunks; ++i) release(arena + i);
  }
  Chunk* chunk = free_;
  free_ = chunk->next;
  chunk->next = fullCursor == nullptr ? nullptr : chunkOf(fullCursor - 1);
  return chunk->entries;
}

}  // namespace series
