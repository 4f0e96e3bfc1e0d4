#include "bucket_ring.hpp"

namespace series {

namespace {
constexpr std::size_t kArenaChunks = 64;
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
    arenas_.push_back(std::make_unique_for_overwrite<Chunk[]>(kArenaChunks));
    for (std::size_t i = 0; i < kArenaChunks; ++i) release(&arenas_.back()[i]);
  }
  Chunk* chunk = free_;
  free_ = chunk->next;
  chunk->next = fullCursor == nullptr ? nullptr : chunkOf(fullCursor - 1);
  return chunk->entries;
}

}  // namespace series
