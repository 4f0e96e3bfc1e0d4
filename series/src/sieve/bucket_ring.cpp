#include "sieve/bucket_ring.hpp"

#include <new>

namespace series {

namespace {
// Chunks come in arenas of 64 (256 KiB): fine enough that the memory of a long run follows
// the number of entries in use, coarse enough that allocation costs nothing.
constexpr std::size_t kArenaChunks = 64;
constexpr std::size_t kArenaBytes = kArenaChunks * BucketRing::kChunkBytes;
}  // namespace

// Aligned operator new rather than std::aligned_alloc, which the Windows C library lacks.
void BucketRing::FreeArena::operator()(Chunk* arena) const {
  ::operator delete (arena, std::align_val_t{kChunkBytes});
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
    void* memory = ::operator new (kArenaBytes, std::align_val_t{kChunkBytes});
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
