// Buckets for the large sieving primes (each hits a segment at most once): every prime waits
// in the bucket of the segment that holds its next multiple. The buckets form a ring indexed
// by segment number modulo its size; each is a list of fixed-size chunks drawn from a shared
// free list, so memory follows the number of primes, not the number of buckets times the
// fullest bucket.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace series {

struct BucketEntry {
  std::uint32_t prime;
  std::uint32_t offset;  // index of the next multiple within its segment
};

class BucketRing {
 public:
  static constexpr std::size_t kChunkEntries = 510;  // a chunk fills 4 KiB

  struct Chunk {
    Chunk* next;
    std::uint32_t count;
    BucketEntry entries[kChunkEntries];
  };

  // Empties every bucket; slots is a power of two.
  void reset(std::size_t slots);
  std::size_t slots() const { return heads_.size(); }

  void push(std::uint64_t segment, BucketEntry entry) {
    Chunk*& head = heads_[segment & mask_];
    if (head == nullptr || head->count == kChunkEntries) {
      Chunk* fresh = allocate();
      fresh->next = head;
      fresh->count = 0;
      head = fresh;
    }
    head->entries[head->count++] = entry;
  }

  // The chunks of a segment's bucket, to read in place.
  const Chunk* chunks(std::uint64_t segment) const { return heads_[segment & mask_]; }

  // Detaches a segment's bucket: the caller reads the chunks, then hands each back with
  // release() (entries pushed meanwhile go to other buckets).
  Chunk* take(std::uint64_t segment) {
    Chunk* list = heads_[segment & mask_];
    heads_[segment & mask_] = nullptr;
    return list;
  }
  void release(Chunk* chunk) {
    chunk->next = free_;
    free_ = chunk;
  }

 private:
  Chunk* allocate();

  std::vector<Chunk*> heads_;
  std::size_t mask_ = 0;
  Chunk* free_ = nullptr;
  std::vector<std::unique_ptr<Chunk[]>> arenas_;
};

}  // namespace series
