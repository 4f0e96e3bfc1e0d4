/*
 * Cuts the range from firstX to lastX into consecutive blocks, runs a handler on each and returns
 * the results in block order, whatever order they finish in. Workers claim blocks and file results
 * by index, while next() waits for the index due; with no workers, next() claims and handles a
 * block itself. Position, length and finished results are shared, so the workers touch them under
 * mutex_.
 */
#include "ordered_blocks.hpp"

#include <algorithm>

namespace series {
namespace {

using std::chrono::milliseconds;
// Sieving a block pays from a few thousand numbers on; longer blocks only while they stay short
// in time (adaptLength).
constexpr std::uint64_t kLongestBlock = std::uint64_t{1} << 18;

}  // namespace

OrderedBlocks::OrderedBlocks(WholeNumber firstX, WholeNumber lastX, unsigned threads,
                             const BlockHandlerFactory& makeHandler)
    : nextX_(firstX), lastX_(lastX) {
  if (threads <= 1) {
    inlineHandler_ = makeHandler();
    return;
  }
  // Caps the blocks claimed but not yet emitted, so stored results stay bounded when next() is
  // called slowly: 4 threads allow 8.
  maxInFlight_ = 2 * static_cast<std::size_t>(threads);
  workers_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) {
    workers_.emplace_back(&OrderedBlocks::workerLoop, this, makeHandler());
  }
}

OrderedBlocks::~OrderedBlocks() {
  {
    // Setting the flag under the mutex keeps a worker from missing the wake-up between testing its
    // condition and going to sleep.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  slotFree_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

bool OrderedBlocks::claimBlock(SeriesBlock& block, std::uint64_t& index) {
  if (nextX_ > lastX_) return false;
  const WholeNumber remaining = lastX_ - nextX_ + 1;
  block.firstX = nextX_;
  block.length = remaining < static_cast<WholeNumber>(blockLength_)
                     ? static_cast<std::uint64_t>(remaining)
                     : blockLength_;
  nextX_ += block.length;
  index = nextIndex_++;
  return true;
}

void OrderedBlocks::adaptLength(std::chrono::steady_clock::duration work) {
  // Times from 5 to 20 ms leave the length alone. The floor of 1 matters: a block of length 0
  // would never advance nextX_.
  if (work < milliseconds(5)) {
    blockLength_ = std::min(blockLength_ * 2, kLongestBlock);
  } else if (work > milliseconds(20)) {
    blockLength_ = std::max<std::uint64_t>(blockLength_ / 2, 1);
  }
}

std::unique_ptr<BlockResult> OrderedBlocks::handle(BlockHandler& handler, const SeriesBlock& block,
                                                   std::chrono::steady_clock::duration& work) {
  auto result = std::make_unique<BlockResult>();
  const auto started = std::chrono::steady_clock::now();
  try {
    handler(block, *result);
  } catch (...) {
    // An exception leaving a worker thread would end the program, so it travels in the block's
    // result and reaches the caller in order.
    result->error = std::current_exception();
  }
  work = std::chrono::steady_clock::now() - started;
  return result;
}

void OrderedBlocks::workerLoop(BlockHandler handler) {
  for (;;) {
    SeriesBlock block;
    std::uint64_t index = 0;
    {
      std::unique_lock lock(mutex_);
      slotFree_.wait(lock, [&] {
        return stopping_ || nextX_ > lastX_ || nextIndex_ - emittedIndex_ < maxInFlight_;
      });
      if (stopping_ || !claimBlock(block, index)) return;
    }
    std::chrono::steady_clock::duration work{};
    auto result = handle(handler, block, work);
    {
      std::lock_guard lock(mutex_);
      adaptLength(work);
      finished_.emplace(index, std::move(result));
    }
    resultReady_.notify_all();
  }
}

std::unique_ptr<BlockResult> OrderedBlocks::next() {
  if (workers_.empty()) {
    SeriesBlock block;
    std::uint64_t index = 0;
    if (!claimBlock(block, index)) return nullptr;
    std::chrono::steady_clock::duration work{};
    auto result = handle(inlineHandler_, block, work);
    adaptLength(work);
    ++emittedIndex_;
    return result;
  }
  std::unique_lock lock(mutex_);
  resultReady_.wait(lock, [&] { return finished_.contains(emittedIndex_) || allEmitted(); });
  if (allEmitted()) return nullptr;
  // Advancing emittedIndex_ opens a slot for a waiting worker, so slotFree_ is notified once the
  // lock is released.
  auto node = finished_.extract(emittedIndex_++);
  lock.unlock();
  slotFree_.notify_all();
  return std::move(node.mapped());
}

}  // namespace series
