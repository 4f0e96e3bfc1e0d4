#include "bucket_ring.hpp"

namespace series {

namespace {
constexpr std::size_t kArenaChunks = 64;
}

void BucketRing::reset(std::size_t slots) {
  for (Chunk*& head : heads_) {
    while (head != nullptr) {
      Chunk* next = head->next;
      release(head);
      head = next;
    }
  }
  heads_.assign(slots, nullptr);
  mask_ = slots - 1;
}

BucketRing::Chunk* BucketRing::allocate() {
  if (free_ == nullptr) {
    arenas_.push_back(std::make_unique_for_overwrite<Chunk[]>(kArenaChunks));
    for (std::size_t i = 0; i < kArenaChunks; ++i) release(&arenas_.back()[i]);
  }
  Chunk* chunk = free_;
  free_ = chunk->next;
  return chunk;
}

}  // namespace series
