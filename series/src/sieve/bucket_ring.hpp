// Buckets for the large sieving primes (each hits a segment at most once): every prime waits
// in the bucket of the segment that holds its next multiple. The buckets form a ring indexed
// by segment number modulo its size; each is a list of 4 KiB chunks drawn from a free list,
// so memory follows the number of primes, not the number of buckets times the fullest one.
// A bucket is just its write cursor: a chunk is full when the cursor reaches a 4 KiB
// boundary, so a push touches the cursor table and the entry, nothing else.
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
  static constexpr std::size_t kChunkBytes = 4096;
  static constexpr std::size_t kChunkEntries = (kChunkBytes - 16) / sizeof(BucketEntry);

  struct alignas(kChunkBytes) Chunk {
    Chunk* next;  // the chunk filled before this one
    std::uint64_t unused;
    BucketEntry entries[kChunkEntries];
  };

  static_assert(sizeof(Chunk) == kChunkBytes);

  BucketRing() = default;
  BucketRing(const BucketRing&) = delete;
  BucketRing& operator=(const BucketRing&) = delete;

  // Empties every bucket; slots is a power of two. expectedEntries, the number of entries
  // about to be pushed, sizes the memory drawn next.
  void reset(std::size_t slots, std::size_t expectedEntries);
  std::size_t slots() const { return cursors_.size(); }

  void push(std::uint64_t segment, BucketEntry entry) {
    BucketEntry*& cursor = cursors_[segment & mask_];
    if ((reinterpret_cast<std::uintptr_t>(cursor) & (kChunkBytes - 1)) == 0) {
      cursor = startChunk(cursor);
    }
    *cursor++ = entry;
  }

  // Calls visit(const BucketEntry*, const BucketEntry*) for every run of entries of a
  // segment's bucket. With take, the bucket is emptied first and its chunks are freed after
  // their visit: the visitor may push into other buckets.
  template <typename Visit>
  void read(std::uint64_t segment, Visit&& visit) const {
    forEachRun(cursors_[segment & mask_], visit, [](Chunk*) {});
  }
  template <typename Visit>
  void take(std::uint64_t segment, Visit&& visit) {
    BucketEntry* cursor = cursors_[segment & mask_];
    cursors_[segment & mask_] = nullptr;
    forEachRun(cursor, visit, [this](Chunk* chunk) { release(chunk); });
  }

 private:
  static Chunk* chunkOf(const BucketEntry* inside) {
    return reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(inside) & ~(kChunkBytes - 1));
  }

  template <typename Visit, typename Done>
  static void forEachRun(BucketEntry* cursor, Visit& visit, Done&& done) {
    if (cursor == nullptr) return;
    Chunk* chunk = chunkOf(cursor - 1);
    const BucketEntry* end = cursor;
    while (chunk != nullptr) {
      Chunk* next = chunk->next;
      visit(static_cast<const BucketEntry*>(chunk->entries), end);
      done(chunk);
      chunk = next;
      if (chunk != nullptr) end = chunk->entries + kChunkEntries;
    }
  }

  BucketEntry* startChunk(BucketEntry* fullCursor);
  void release(Chunk* chunk) {
    chunk->next = free_;
    free_ = chunk;
  }

  std::vector<BucketEntry*> cursors_;
  std::size_t mask_ = 0;
  Chunk* free_ = nullptr;
  bool hugeArenas_ = false;
  struct FreeArena {
    std::size_t bytes;
    void operator()(Chunk* arena) const;
  };
  std::vector<std::unique_ptr<Chunk, FreeArena>> arenas_;
};

}  // namespace series
