// OrderedBlocks: hands consecutive blocks of the series to worker threads and gives their
// results back in the series' order. At most a few blocks are in flight, so memory stays
// bounded by the block size whatever the length of the run. Block lengths adapt so that one
// block is about 10 ms of work: short enough for prompt progress and stop, long enough that
// the hand-over costs nothing.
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
#include <vector>

#include "series/report_lines.hpp"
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

// Handles one block; each worker thread gets its own handler, so handlers keep scratch state.
using BlockHandler = std::function<void(const SeriesBlock&, BlockResult&)>;
using BlockHandlerFactory = std::function<BlockHandler()>;

class OrderedBlocks {
 public:
  // X runs from firstX to lastX inclusive. threads == 0 or 1 handles blocks on the caller's
  // thread inside next().
  OrderedBlocks(WholeNumber firstX, WholeNumber lastX, unsigned threads,
                const BlockHandlerFactory& makeHandler);
  ~OrderedBlocks();
  OrderedBlocks(const OrderedBlocks&) = delete;
  OrderedBlocks& operator=(const OrderedBlocks&) = delete;

  // The next block's result in series order, or nullptr after the last block.
  std::unique_ptr<BlockResult> next();

 private:
  bool claimBlock(SeriesBlock& block, std::uint64_t& index);  // caller holds mutex_
  void adaptLength(std::chrono::steady_clock::duration work);  // caller holds mutex_
  static std::unique_ptr<BlockResult> handle(BlockHandler& handler, const SeriesBlock& block,
                                             std::chrono::steady_clock::duration& work);
  void workerLoop(BlockHandler handler);
  bool allEmitted() const { return nextX_ > lastX_ && emittedIndex_ == nextIndex_; }

  std::mutex mutex_;
  std::condition_variable resultReady_;
  std::condition_variable slotFree_;
  WholeNumber nextX_;
  const WholeNumber lastX_;
  std::uint64_t blockLength_ = 4096;
  std::uint64_t nextIndex_ = 0;
  std::uint64_t emittedIndex_ = 0;
  std::size_t maxInFlight_ = 1;
  bool stopping_ = false;
  std::map<std::uint64_t, std::unique_ptr<BlockResult>> finished_;
  BlockHandler inlineHandler_;
  std::vector<std::thread> workers_;
};

}  // namespace series
