// OrderedBlocks with a handler that writes one line per X (its offset from the first X) and
// tallies every X it handles: the lines given back must run through the series in order, each
// X handled once, for both sharings and several thread counts; an error stays in its block;
// dropping the blocks part-way returns; the interleaved sharing bounds the blocks in flight.
#include "run/ordered_blocks.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace series {
namespace {

// What the handlers of one run share.
struct Ledger {
  explicit Ledger(WholeNumber first, std::uint64_t count) : firstX(first), timesHandled(count) {}
  WholeNumber firstX;
  std::vector<std::atomic<unsigned>> timesHandled;  // by offset from firstX
  std::atomic<std::uint64_t> blocksHandled{0};
  std::uint64_t failAtOffset = ~std::uint64_t{0};  // the X whose handling throws
  bool writeLines = true;
};

class RecordingHandler : public BlockHandler {
 public:
  explicit RecordingHandler(Ledger& ledger) : ledger_(ledger) {}

  void handle(const SeriesBlock& block, BlockResult& result) override {
    ++ledger_.blocksHandled;
    const auto first = static_cast<std::uint64_t>(block.firstX - ledger_.firstX);
    // A worker's blocks ascend; they are what lets a handler carry a sieve from one to the next.
    if (handledAny_) {
      EXPECT_GT(first, lastOffset_);
    }
    handledAny_ = true;
    lastOffset_ = first + block.length - 1;
    for (std::uint64_t offset = first; offset < first + block.length; ++offset) {
      if (offset == ledger_.failAtOffset)
        throw std::runtime_error("failed at " + std::to_string(offset));
      if (ledger_.writeLines) {
        ++ledger_.timesHandled[offset];
        result.lines.add({std::to_string(offset)});
      }
      ++result.handled;
    }
  }

 private:
  Ledger& ledger_;
  bool handledAny_ = false;
  std::uint64_t lastOffset_ = 0;
};

BlockHandlerFactory recordingHandlers(Ledger& ledger) {
  return [&ledger] { return std::make_unique<RecordingHandler>(ledger); };
}

struct Setting {
  BlockSharing sharing;
  unsigned threads;
};

const Setting kSettings[] = {
    {BlockSharing::Interleaved, 0}, {BlockSharing::Interleaved, 1}, {BlockSharing::Interleaved, 2},
    {BlockSharing::Interleaved, 5}, {BlockSharing::Contiguous, 1},  {BlockSharing::Contiguous, 2},
    {BlockSharing::Contiguous, 3},  {BlockSharing::Contiguous, 5},
};

std::string describe(const Setting& setting, std::uint64_t count) {
  return std::string(setting.sharing == BlockSharing::Interleaved ? "interleaved" : "contiguous") +
         ", " + std::to_string(setting.threads) + " threads, " + std::to_string(count) + " X";
}

// Ranges shorter than the thread count (some contiguous slices empty), of one block, and of many
// blocks (which start at 4096 X); the last one across 2^64.
TEST(OrderedBlocks, GivesEveryXBackOnceInSeriesOrder) {
  const struct {
    WholeNumber firstX;
    std::uint64_t count;
  } ranges[] = {{0, 1}, {7, 3}, {-50, 4096}, {1000, 60001}, {kTwoTo64 - 30000, 70000}};
  for (const Setting& setting : kSettings) {
    for (const auto& range : ranges) {
      SCOPED_TRACE(describe(setting, range.count));
      Ledger ledger(range.firstX, range.count);
      OrderedBlocks blocks(range.firstX, range.firstX + range.count - 1, setting.threads,
                           setting.sharing, recordingHandlers(ledger));
      std::uint64_t nextOffset = 0;
      std::uint64_t finishedBefore = 0;
      while (auto result = blocks.next()) {
        EXPECT_EQ(result->error, nullptr);
        EXPECT_EQ(result->handled, result->lines.size());
        for (std::size_t i = 0; i < result->lines.size(); ++i) {
          ASSERT_EQ(std::string(result->lines[i]), std::to_string(nextOffset++));
        }
        // Everything given back is finished; later slices may have finished more.
        const std::uint64_t finished = blocks.numbersFinished();
        EXPECT_GE(finished, nextOffset);
        EXPECT_GE(finished, finishedBefore);
        EXPECT_LE(finished, range.count);
        finishedBefore = finished;
      }
      EXPECT_EQ(nextOffset, range.count);
      EXPECT_EQ(blocks.numbersFinished(), range.count);
      EXPECT_EQ(blocks.next(), nullptr);
      for (std::uint64_t offset = 0; offset < range.count; ++offset) {
        ASSERT_EQ(ledger.timesHandled[offset], 1u) << "offset " << offset;
      }
    }
  }
}

// With one thread or none, the blocks are handled inside next() on the caller's thread.
TEST(OrderedBlocks, WithoutThreadsHandlesOnTheCallersThread) {
  for (unsigned threads : {0u, 1u}) {
    std::vector<std::thread::id> handlingThreads;
    struct Handler : BlockHandler {
      explicit Handler(std::vector<std::thread::id>& ids) : ids(ids) {}
      void handle(const SeriesBlock& block, BlockResult& result) override {
        ids.push_back(std::this_thread::get_id());
        result.handled = block.length;
      }
      std::vector<std::thread::id>& ids;
    };
    OrderedBlocks blocks(0, 99999, threads, BlockSharing::Interleaved,
                         [&] { return std::make_unique<Handler>(handlingThreads); });
    EXPECT_TRUE(handlingThreads.empty());
    while (blocks.next()) {
    }
    ASSERT_FALSE(handlingThreads.empty());
    for (std::thread::id id : handlingThreads) EXPECT_EQ(id, std::this_thread::get_id());
  }
}

// The block whose handling throws comes back in its turn with the error and with the lines and
// count of the numbers before the failing one; the blocks before it are complete.
TEST(OrderedBlocks, AnErrorSurfacesInItsOwnBlock) {
  constexpr std::uint64_t kCount = 150000;
  for (const Setting& setting : kSettings) {
    for (std::uint64_t failAt : {std::uint64_t{0}, std::uint64_t{4096}, std::uint64_t{123457}}) {
      SCOPED_TRACE(describe(setting, kCount) + ", failing at " + std::to_string(failAt));
      Ledger ledger(5, kCount);
      ledger.failAtOffset = failAt;
      OrderedBlocks blocks(5, 5 + kCount - 1, setting.threads, setting.sharing,
                           recordingHandlers(ledger));
      std::uint64_t nextOffset = 0;
      std::unique_ptr<BlockResult> result;
      while ((result = blocks.next()) && result->error == nullptr) {
        nextOffset += result->lines.size();
      }
      ASSERT_NE(result, nullptr);
      for (std::size_t i = 0; i < result->lines.size(); ++i) {
        EXPECT_EQ(std::string(result->lines[i]), std::to_string(nextOffset++));
      }
      EXPECT_EQ(nextOffset, failAt);
      EXPECT_EQ(result->handled, result->lines.size());
      try {
        std::rethrow_exception(result->error);
      } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "failed at " + std::to_string(failAt));
      }
      // Dropped here, with the rest of the series unhandled.
    }
  }
}

// Dropping the blocks at any point must stop the workers and return: before the first result,
// after a few, on a series far too long to finish.
TEST(OrderedBlocks, DroppingPartWayReturns) {
  for (const Setting& setting : kSettings) {
    for (int taken : {0, 1, 5}) {
      SCOPED_TRACE(describe(setting, 0) + ", " + std::to_string(taken) + " taken");
      Ledger ledger(0, 0);
      ledger.writeLines = false;
      OrderedBlocks blocks(0, WholeNumber{1} << 100, setting.threads, setting.sharing,
                           recordingHandlers(ledger));
      for (int i = 0; i < taken; ++i) ASSERT_NE(blocks.next(), nullptr);
    }
  }
}

// While nobody takes the results, interleaved workers stop after a bounded number of blocks, so
// the lines waiting for their turn stay bounded too.
TEST(OrderedBlocks, InterleavedWorkersWaitForTheResultsToBeTaken) {
  constexpr unsigned kThreads = 3;
  Ledger ledger(0, 0);
  ledger.writeLines = false;
  OrderedBlocks blocks(0, WholeNumber{1} << 100, kThreads, BlockSharing::Interleaved,
                       recordingHandlers(ledger));
  while (ledger.blocksHandled == 0) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // time to run ahead, if they could
  EXPECT_LE(ledger.blocksHandled, 2 * kThreads);
  ASSERT_NE(blocks.next(), nullptr);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_LE(ledger.blocksHandled, 2 * kThreads + 1);
}

}  // namespace
}  // namespace series
