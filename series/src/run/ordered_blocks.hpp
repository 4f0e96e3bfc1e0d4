// OrderedBlocks: hands consecutive blocks of the series to worker threads and gives their
// results back in the series' order. Block lengths adapt so that one block is about 10 ms of
// work: short enough for prompt progress and stop, long enough that the hand-over costs nothing.
//
// Two ways to share the series out:
//  - interleaved: the workers take the next block in turn, and at most a few blocks are in
//    flight, so memory stays bounded by the block size however many lines the blocks carry;
//  - contiguous: each worker walks its own contiguous slice of the series, so a sieve carried
//    from block to block never has to step over another worker's blocks. Results wait until the
//    slices before theirs are given back, so this suits only blocks that carry no lines.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "protocol/report_lines.hpp"
#include "series/whole_number.hpp"

namespace series {

struct SeriesBlock {
  WholeNumber firstX = 0;
  std::uint64_t length = 0;
};

struct BlockResult {
  ReportLines lines;
  std::uint64_t primeLikeCount = 0;
  std::uint64_t handled = 0;  // numbers handled completely, before any error
  std::exception_ptr error;   // the error that ended the block, if any
};

// Handles the blocks of one worker: each worker owns its handler, so a handler keeps state from
// block to block (its searcher's sieve, scratch space). A worker's blocks come in ascending order.
class BlockHandler {
 public:
  virtual ~BlockHandler() = default;
  virtual void handle(const SeriesBlock& block, BlockResult& result) = 0;
};
using BlockHandlerFactory = std::function<std::unique_ptr<BlockHandler>()>;

enum class BlockSharing { Interleaved, Contiguous };

class OrderedBlocks {
 public:
  // X runs from firstX to lastX inclusive. threads == 0 or 1 handles blocks on the caller's
  // thread inside next(), unless options ask for workers anyway.
  struct Options {
    bool workersEvenForOne = false;  // so that the caller stays free to wait with nextWithin
    std::uint64_t firstBlockLength = 4096;
  };
  OrderedBlocks(WholeNumber firstX, WholeNumber lastX, unsigned threads, BlockSharing sharing,
                const BlockHandlerFactory& makeHandler);
  OrderedBlocks(WholeNumber firstX, WholeNumber lastX, unsigned threads, BlockSharing sharing,
                const BlockHandlerFactory& makeHandler, const Options& options);
  ~OrderedBlocks();
  OrderedBlocks(const OrderedBlocks&) = delete;
  OrderedBlocks& operator=(const OrderedBlocks&) = delete;

  // The next block's result in series order, or nullptr after the last block.
  std::unique_ptr<BlockResult> next();

  // As next(), waiting at most `wait` for it: nullptr with finished false when it is not ready.
  std::unique_ptr<BlockResult> nextWithin(std::chrono::milliseconds wait, bool& finished);

  // Numbers handled by every block finished so far, given back or not: the progress of a run
  // whose later slices finish ahead of their turn.
  std::uint64_t numbersFinished();

 private:
  // Stops the workers and waits for them.
  void stopWorkers();
  void runWorker(std::size_t slice, BlockHandler& handler);
  // A stretch of the series that one or more workers take blocks from, front to back.
  struct Slice {
    WholeNumber nextX;
    WholeNumber lastX;
    std::uint64_t claimed = 0;  // blocks taken so far
    bool exhausted() const { return nextX > lastX; }
  };
  using BlockKey = std::pair<std::size_t, std::uint64_t>;  // slice, block within the slice

  bool claimBlock(std::size_t slice, SeriesBlock& block, BlockKey& key);  // holds mutex_
  bool mayClaim(std::size_t slice) const;                                 // holds mutex_
  void adaptLength(std::chrono::steady_clock::duration work);             // holds mutex_
  bool allEmitted();                                                      // holds mutex_
  static std::unique_ptr<BlockResult> handle(BlockHandler& handler, const SeriesBlock& block,
                                             std::chrono::steady_clock::duration& work);
  void workerLoop(std::size_t slice, std::unique_ptr<BlockHandler> handler);
  bool nextReady();  // holds mutex_
  std::unique_ptr<BlockResult> takeNext(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable resultReady_;
  std::condition_variable slotFree_;
  std::vector<Slice> slices_;
  BlockKey nextToEmit_{0, 0};
  std::uint64_t blockLength_ = 4096;
  std::size_t maxInFlight_ = 0;  // 0: no bound (contiguous slices)
  bool stopping_ = false;
  std::uint64_t numbersFinished_ = 0;
  std::map<BlockKey, std::unique_ptr<BlockResult>> finished_;
  std::unique_ptr<BlockHandler> inlineHandler_;
  std::vector<std::thread> workers_;
  // What ended a worker outside its handler: thrown by next() in the place of its block.
  std::exception_ptr workerError_;
};

}  // namespace series
