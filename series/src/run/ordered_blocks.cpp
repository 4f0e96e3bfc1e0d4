/*
 * Cuts a range of X into blocks, has handlers work on them and hands the results back in order of
 * X, whichever block finishes first. Workers claim blocks under one mutex, handle them outside it
 * and file each result under a key of slice and block number. The consumer waits for the key next
 * in turn, and taking that result lets waiting workers claim again. With no workers, the same
 * claiming and handling runs inside the consumer's own call.
 */
#include "run/ordered_blocks.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <system_error>

namespace series {
namespace {

using std::chrono::milliseconds;
// Sieving a block pays from a few thousand numbers on; longer blocks only while they stay short
// in time (adaptLength).
constexpr std::uint64_t kLongestBlock = std::uint64_t{1} << 18;

}  // namespace

OrderedBlocks::OrderedBlocks(WholeNumber firstX, WholeNumber lastX, unsigned threads,
                             BlockSharing sharing, const BlockHandlerFactory& makeHandler)
    : OrderedBlocks(firstX, lastX, threads, sharing, makeHandler, Options{}) {}

OrderedBlocks::OrderedBlocks(WholeNumber firstX, WholeNumber lastX, unsigned threads,
                             BlockSharing sharing, const BlockHandlerFactory& makeHandler,
                             const Options& options)
    : blockLength_(options.firstBlockLength) {
  if (options.workersEvenForOne) threads = std::max(threads, 1u);
  // Leaving workers_ empty is what later tells next() and nextWithin() to handle blocks inline.
  if (threads == 0 || (threads == 1 && !options.workersEvenForOne)) {
    slices_.push_back({firstX, lastX});
    inlineHandler_ = makeHandler();
    return;
  }
  if (sharing == BlockSharing::Interleaved) {
    slices_.push_back({firstX, lastX});
    maxInFlight_ = 2 * static_cast<std::size_t>(threads);
  } else {
    const WholeNumber total = lastX - firstX + 1;
    for (unsigned i = 0; i < threads; ++i) {
      // With X = 0 … 9 and three threads the slices are 0–2, 3–5 and 6–9: together they cover the
      // range without gap or overlap.
      slices_.push_back({firstX + total * i / threads, firstX + total * (i + 1) / threads - 1});
    }
  }
  workers_.reserve(threads);
  try {
    // The slices are complete before the first thread starts, since workers read them at once.
    for (unsigned i = 0; i < threads; ++i) {
      const std::size_t slice = sharing == BlockSharing::Interleaved ? 0 : i;
      workers_.emplace_back(&OrderedBlocks::workerLoop, this, slice, makeHandler());
    }
  } catch (const std::system_error& error) {
    // No thread more (a limit on threads or on address space): the workers made take every
    // block where they share one stream of them; otherwise they end, and so does the run.
    if (sharing == BlockSharing::Interleaved && !workers_.empty()) {
      // Workers already running read the limit in mayClaim, so it changes under the mutex: 8
      // threads asked for and 3 started lowers it from 16 to 6.
      std::lock_guard lock(mutex_);
      maxInFlight_ = 2 * workers_.size();
      return;
    }
    stopWorkers();
    throw std::runtime_error(std::string("cannot start a worker thread: ") +
                             error.code().message());
  } catch (...) {
    // A constructor that throws gets no destructor call, and destroying a thread not yet joined
    // would terminate the program.
    stopWorkers();
    throw;
  }
}

// Blocks being handled are finished first. The joins happen without the mutex, which the workers
// need to file their last result.
void OrderedBlocks::stopWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  slotFree_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

OrderedBlocks::~OrderedBlocks() { stopWorkers(); }

// With workers running, the caller must hold the mutex. The last block of a slice may be shorter:
// 10 numbers in blocks of 4 give 4, 4 and 2.
bool OrderedBlocks::claimBlock(std::size_t slice, SeriesBlock& block, BlockKey& key) {
  Slice& from = slices_[slice];
  if (from.exhausted()) return false;
  const WholeNumber remaining = from.lastX - from.nextX + 1;
  block.firstX = from.nextX;
  block.length = remaining < static_cast<WholeNumber>(blockLength_)
                     ? static_cast<std::uint64_t>(remaining)
                     : blockLength_;
  from.nextX += block.length;
  key = {slice, from.claimed++};
  return true;
}

// Bounds the blocks claimed but not yet given back: with a limit of 4, 5 claimed and 1 emitted,
// the worker waits.
bool OrderedBlocks::mayClaim(std::size_t slice) const {
  if (maxInFlight_ == 0 || slice != nextToEmit_.first) return true;
  return slices_[slice].claimed - nextToEmit_.second < maxInFlight_;
}

// Between 5 and 20 ms the length stays. It never drops below 1, as an empty block would not
// advance its slice.
void OrderedBlocks::adaptLength(std::chrono::steady_clock::duration work) {
  if (work < milliseconds(5)) {
    blockLength_ = std::min(blockLength_ * 2, kLongestBlock);
  } else if (work > milliseconds(20)) {
    blockLength_ = std::max<std::uint64_t>(blockLength_ / 2, 1);
  }
}

bool OrderedBlocks::allEmitted() {
  // Move past slices whose every block has been given back.
  while (nextToEmit_.first < slices_.size()) {
    const Slice& slice = slices_[nextToEmit_.first];
    if (!slice.exhausted() || nextToEmit_.second < slice.claimed) return false;
    nextToEmit_ = {nextToEmit_.first + 1, 0};
  }
  return true;
}

// A handler's exception travels inside the result, so what it had written before failing still
// comes out in its turn.
std::unique_ptr<BlockResult> OrderedBlocks::handle(BlockHandler& handler, const SeriesBlock& block,
                                                   std::chrono::steady_clock::duration& work) {
  auto result = std::make_unique<BlockResult>();
  const auto started = std::chrono::steady_clock::now();
  try {
    handler.handle(block, *result);
  } catch (...) {
    result->error = std::current_exception();
  }
  work = std::chrono::steady_clock::now() - started;
  return result;
}

void OrderedBlocks::workerLoop(std::size_t slice, std::unique_ptr<BlockHandler> handler) {
  try {
    runWorker(slice, *handler);
  } catch (...) {
    // Outside a handler (memory for a result, say): the block claimed never comes, so the
    // emitter is told instead, once the blocks before it are out.
    {
      std::lock_guard lock(mutex_);
      if (!workerError_) workerError_ = std::current_exception();
    }
    resultReady_.notify_all();
  }
}

void OrderedBlocks::runWorker(std::size_t slice, BlockHandler& handler) {
  for (;;) {
    SeriesBlock block;
    BlockKey key;
    {
      std::unique_lock lock(mutex_);
      slotFree_.wait(lock,
                     [&] { return stopping_ || slices_[slice].exhausted() || mayClaim(slice); });
      // False here also means another worker took the slice's last block during the wait.
      if (stopping_ || !claimBlock(slice, block, key)) return;
    }
    std::chrono::steady_clock::duration work{};
    auto result = handle(handler, block, work);
    {
      std::lock_guard lock(mutex_);
      adaptLength(work);
      numbersFinished_ += result->handled;
      finished_.emplace(key, std::move(result));
    }
    // The emitter waits for a result and may also wait for a slice to run out.
    resultReady_.notify_all();
  }
}

std::unique_ptr<BlockResult> OrderedBlocks::next() {
  if (workers_.empty()) {
    SeriesBlock block;
    BlockKey key;
    if (!claimBlock(0, block, key)) return nullptr;
    std::chrono::steady_clock::duration work{};
    auto result = handle(*inlineHandler_, block, work);
    adaptLength(work);
    numbersFinished_ += result->handled;
    return result;
  }
  std::unique_lock lock(mutex_);
  resultReady_.wait(lock, [&] { return nextReady(); });
  return takeNext(lock);
}

// Null means either that time ran out or that all is done; finished tells which. Without workers
// the wait is ignored and a whole block is handled.
std::unique_ptr<BlockResult> OrderedBlocks::nextWithin(std::chrono::milliseconds wait,
                                                       bool& finished) {
  finished = false;
  if (workers_.empty()) {
    auto result = next();
    finished = result == nullptr;
    return result;
  }
  std::unique_lock lock(mutex_);
  if (!resultReady_.wait_for(lock, wait, [&] { return nextReady(); })) return nullptr;
  auto result = takeNext(lock);
  finished = result == nullptr;
  return result;
}

bool OrderedBlocks::nextReady() {
  // allEmitted comes first because it moves nextToEmit_ past finished slices, so the lookup uses
  // the right key.
  return allEmitted() || finished_.contains(nextToEmit_) || workerError_;
}

std::unique_ptr<BlockResult> OrderedBlocks::takeNext(std::unique_lock<std::mutex>& lock) {
  // A result ready in its turn goes out before a worker's error is thrown.
  if (!finished_.contains(nextToEmit_)) {
    if (workerError_) {
      const std::exception_ptr error = workerError_;
      lock.unlock();
      std::rethrow_exception(error);
    }
    if (allEmitted()) return nullptr;
  }
  auto node = finished_.extract(nextToEmit_);
  ++nextToEmit_.second;
  lock.unlock();
  slotFree_.notify_all();
  return std::move(node.mapped());
}

// Includes blocks finished but not yet given back, so it can run ahead of the results taken.
std::uint64_t OrderedBlocks::numbersFinished() {
  std::lock_guard lock(mutex_);
  return numbersFinished_;
}

}  // namespace series
