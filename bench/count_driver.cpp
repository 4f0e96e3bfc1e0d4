// What a count-only run costs when it asks the fast search for counts instead of one verdict
// per number: both threads take blocks of the series in turn (as the calculation run hands
// them out) and call countPrimeLike. Prints the prime-like count. For bench/compare.py, to
// set beside primecheck-cli until the run uses the count.
//   count_driver FIRST_X LAST_X [RESIDUE [BLOCK [THREADS]]]
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "search/fast_search.hpp"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FIRST_X LAST_X [RESIDUE [BLOCK [THREADS]]]\n", argv[0]);
    return 2;
  }
  const std::uint64_t firstX = std::strtoull(argv[1], nullptr, 10);
  const std::uint64_t lastX = std::strtoull(argv[2], nullptr, 10);
  const std::uint64_t residue = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
  const std::uint64_t block = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1u << 18;
  const std::uint64_t total = lastX - firstX + 1;

  const series::FastSearch search;
  std::atomic<std::uint64_t> nextBlock{0};
  std::atomic<std::uint64_t> primeLike{0};
  const auto work = [&] {
    std::uint64_t mine = 0;
    for (std::uint64_t b; (b = nextBlock.fetch_add(1)) * block < total;) {
      const std::uint64_t start = b * block;
      const std::uint64_t length = std::min(block, total - start);
      mine += search.countPrimeLike(18 * (firstX + start) + residue, 18, length);
    }
    primeLike += mine;
  };
  const unsigned threads = argc > 5 ? static_cast<unsigned>(std::strtoul(argv[5], nullptr, 10))
                                    : std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> workers;
  for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work);
  work();
  for (std::thread& worker : workers) worker.join();
  std::printf("%llu\n", static_cast<unsigned long long>(primeLike.load()));
}
