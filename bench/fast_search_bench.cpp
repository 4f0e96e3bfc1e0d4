// Google Benchmark programs for the pieces of the fast divisor search and their peers:
// primality (Baillie-PSW against seven-base Miller-Rabin and FLINT's n_is_prime; the sieve's
// survivors one at a time and in a batch), factoring of numbers without small factors
// (Pollard-Brent rho against FLINT's n_factor), the progression sieve by block length on one and on
// two threads, and the literal trial division on a sample of the numbers the whole-process
// comparison uses.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <primesieve.hpp>
#include <string>
#include <thread>
#include <vector>

#include "miller_rabin_seven_bases.hpp"
#include "numbers/baillie_psw.hpp"
#include "numbers/factorization.hpp"
#include "numbers/small_primes.hpp"
#include "search/divisor_search.hpp"
#include "search/fast_search.hpp"

#ifdef PRIMECHECK_BENCH_FLINT
#include <flint/ulong_extras.h>
#endif

namespace {

constexpr std::uint64_t kStep = 18;
// The numbers of the whole-process comparisons: Q = 18·X + 1 from X = 10^13 and X = 5·10^16.
constexpr std::uint64_t kQNear1e14 = 18 * 10000000000000ull + 1;
constexpr std::uint64_t kQNear9e17 = 18 * 50000000000000000ull + 1;

std::uint64_t startOf(std::int64_t which) {
  switch (which) {
    case 0:
      return 1ull << 30;
    case 1:
      return kQNear1e14;
    case 2:
      return kQNear9e17;
    default:
      return ~0ull - (1ull << 24);
  }
}

const char* nameOf(std::int64_t which) {
  switch (which) {
    case 0:
      return "2^30";
    case 1:
      return "1.8e14";
    case 2:
      return "9e17";
    default:
      return "2^64";
  }
}

std::vector<std::uint64_t> primesFrom(std::uint64_t start, std::size_t count) {
  std::vector<std::uint64_t> primes;
  primesieve::generate_n_primes(count, start, &primes);
  return primes;
}

// Composite numbers of the series from start whose prime factors are all above 2^11: what
// is left for factoring after the sieve.
std::vector<std::uint64_t> hardCompositesFrom(std::uint64_t start, std::size_t count) {
  std::vector<std::uint64_t> numbers;
  for (std::uint64_t q = start; numbers.size() < count; q += kStep) {
    if (series::smallestPrimeFactor(q) > series::kSmallPrimeBound && !series::isPrime(q))
      numbers.push_back(q);
  }
  return numbers;
}

// Calls fn on the numbers in turn, round and round.
template <typename Function>
void runOverNumbers(benchmark::State& state, const std::vector<std::uint64_t>& numbers,
                    const std::string& label, Function fn) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fn(numbers[i]));
    i = (i + 1) % numbers.size();
  }
  state.SetLabel(label + nameOf(state.range(0)));
  state.SetItemsProcessed(state.iterations());
}

template <typename Test>
void runPrimeTest(benchmark::State& state, Test test) {
  runOverNumbers(state, primesFrom(startOf(state.range(0)), 4096), "primes near ", test);
}

void BM_PrimeTest_BailliePSW(benchmark::State& state) {
  runPrimeTest(state, [](std::uint64_t n) { return series::isPrime(n); });
}
void BM_PrimeTest_MillerRabinSevenBases(benchmark::State& state) {
  runPrimeTest(state, [](std::uint64_t n) { return series::bench::isPrimeSevenBases(n); });
}
BENCHMARK(BM_PrimeTest_BailliePSW)->DenseRange(0, 3);
BENCHMARK(BM_PrimeTest_MillerRabinSevenBases)->DenseRange(0, 3);
#ifdef PRIMECHECK_BENCH_FLINT
void BM_PrimeTest_FlintNIsPrime(benchmark::State& state) {
  runPrimeTest(state, [](std::uint64_t n) { return n_is_prime(n); });
}
BENCHMARK(BM_PrimeTest_FlintNIsPrime)->DenseRange(0, 3);
#endif

// The numbers the count-only search tests after its sieve to 2^22 (about two in three prime):
// 4096 numbers of the series from start without a prime factor up to 2^22, one at a time and
// all in one batch.
std::vector<std::uint64_t> sieveSurvivorsFrom(std::uint64_t start) {
  std::vector<std::uint64_t> numbers;
  for (std::uint64_t q = start; numbers.size() < 4096; q += kStep) {
    if (series::smallestPrimeFactor(q) > (1u << 22)) numbers.push_back(q);
  }
  return numbers;
}

void BM_SurvivorTest_OneByOne(benchmark::State& state) {
  const auto numbers = sieveSurvivorsFrom(startOf(state.range(0)));
  for (auto _ : state) {
    std::uint64_t primes = 0;
    for (const std::uint64_t n : numbers) primes += series::isPrimeWithoutSmallFactors(n);
    benchmark::DoNotOptimize(primes);
  }
  state.SetLabel(std::string("sieve survivors near ") + nameOf(state.range(0)));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * numbers.size()));
}
void BM_SurvivorTest_Batch(benchmark::State& state) {
  const auto numbers = sieveSurvivorsFrom(startOf(state.range(0)));
  std::vector<std::uint8_t> verdicts(numbers.size());
  for (auto _ : state) {
    series::arePrimeWithoutSmallFactors(numbers, verdicts);
    benchmark::DoNotOptimize(verdicts.data());
  }
  state.SetLabel(std::string("sieve survivors near ") + nameOf(state.range(0)));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * numbers.size()));
}
BENCHMARK(BM_SurvivorTest_OneByOne)->Arg(1)->Arg(2)->Arg(3);
BENCHMARK(BM_SurvivorTest_Batch)->Arg(1)->Arg(2)->Arg(3);

template <typename Search>
void runHardFactoring(benchmark::State& state, Search search) {
  runOverNumbers(state, hardCompositesFrom(startOf(state.range(0)), 2000),
                 "composites without factors below 2^11 near ", search);
}

void BM_SmallestFactor_PollardBrent(benchmark::State& state) {
  runHardFactoring(state, [](std::uint64_t n) { return series::smallestPrimeFactor(n); });
}
BENCHMARK(BM_SmallestFactor_PollardBrent)->Arg(1)->Arg(2)->Arg(3);
#ifdef PRIMECHECK_BENCH_FLINT
void BM_SmallestFactor_FlintNFactor(benchmark::State& state) {
  runHardFactoring(state, [](std::uint64_t n) {
    n_factor_t factors;
    n_factor_init(&factors);
    n_factor(&factors, n, 0);
    std::uint64_t smallest = n;
    for (int i = 0; i < factors.num; ++i)
      smallest = std::min<std::uint64_t>(smallest, factors.p[i]);
    return smallest;
  });
}
BENCHMARK(BM_SmallestFactor_FlintNFactor)->Arg(1)->Arg(2)->Arg(3);
#endif

// The worst case of 64 bits: two primes just below 2^32.
void BM_SmallestFactor_BalancedNear2To64(benchmark::State& state) {
  const auto primes = primesFrom(0xFFFFFFFFull - 200000, 64);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(series::smallestPrimeFactor(primes[i] * primes[i + 1]));
    i = (i + 2) % (primes.size() - 1);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SmallestFactor_BalancedNear2To64)->Unit(benchmark::kMicrosecond);

// One call per block, blocks in ascending order. threads = 2 hands the blocks out in turn to
// two threads, each with its own searcher kept across iterations, as a long run does.
enum class BlockKind { kSmallestDivisors, kCount };

void runBlocks(benchmark::State& state, std::uint64_t start, BlockKind kind) {
  const auto blockLength = static_cast<std::uint64_t>(state.range(0));
  const auto threads = static_cast<unsigned>(state.range(1));
  const std::uint64_t total = std::uint64_t{1} << 22;
  std::vector<std::unique_ptr<series::DivisorSearcher>> searchers;
  for (unsigned t = 0; t < threads; ++t) searchers.push_back(series::fastSearch().makeSearcher());
  std::uint64_t offset = 0;  // fresh numbers in every iteration, as in a long run
  for (auto _ : state) {
    std::atomic<std::uint64_t> nextBlock{0};
    const auto work = [&](series::DivisorSearcher& searcher) {
      std::vector<std::uint64_t> out(kind == BlockKind::kCount ? 0 : blockLength);
      for (std::uint64_t b; (b = nextBlock.fetch_add(1)) * blockLength < total;) {
        const std::uint64_t first = start + (offset + b * blockLength) * kStep;
        switch (kind) {
          case BlockKind::kSmallestDivisors:
            searcher.smallestDivisors(first, kStep, out);
            break;
          case BlockKind::kCount:
            benchmark::DoNotOptimize(searcher.countPrimeLike(first, kStep, blockLength));
            break;
        }
        benchmark::DoNotOptimize(out.data());
      }
    };
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work, std::ref(*searchers[t]));
    work(*searchers[0]);
    for (auto& worker : workers) worker.join();
    offset += total;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * total));
}

void BM_SmallestDivisorBlocksNear1e14(benchmark::State& state) {
  runBlocks(state, kQNear1e14, BlockKind::kSmallestDivisors);
}
void BM_CountBlocksNear1e14(benchmark::State& state) {
  runBlocks(state, kQNear1e14, BlockKind::kCount);
}
void BM_CountBlocksNear9e17(benchmark::State& state) {
  runBlocks(state, kQNear9e17, BlockKind::kCount);
}
const std::vector<std::int64_t> kBlockLengths = {1 << 12, 1 << 14, 1 << 16, 1 << 18, 1 << 20};
BENCHMARK(BM_SmallestDivisorBlocksNear1e14)
    ->ArgsProduct({kBlockLengths, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CountBlocksNear1e14)
    ->ArgsProduct({kBlockLengths, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CountBlocksNear9e17)
    ->ArgsProduct({{1 << 16, 1 << 18}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The literal trial division against the fast search on the same sample: 256 consecutive
// numbers of the series from X = 10^13.
void runSample(benchmark::State& state, const series::DivisorSearch& search) {
  const auto searcher = search.makeSearcher();
  for (auto _ : state) {
    for (std::uint64_t i = 0; i < 256; ++i) {
      benchmark::DoNotOptimize(searcher->smallestDivisor(kQNear1e14 + i * kStep));
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 256));
}
void BM_SampleNear1e14_TrialDivision(benchmark::State& state) {
  runSample(state, series::trialDivisionSearch());
}
void BM_SampleNear1e14_FastSearch(benchmark::State& state) {
  runSample(state, series::fastSearch());
}
BENCHMARK(BM_SampleNear1e14_TrialDivision)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SampleNear1e14_FastSearch)->Unit(benchmark::kMicrosecond);

// One prime just below 2^64 as the calculation run meets it (a block of one number; its
// verdict spares factor mode any split), and as a single question to the one-number search.
constexpr std::uint64_t kLargestPrime = ~0ull - 58;  // 2^64 − 59
void BM_OnePrimeNear2To64_Block(benchmark::State& state) {
  std::uint64_t verdict[1];
  for (auto _ : state) {
    series::fastSearch().makeSearcher()->smallestDivisors(kLargestPrime, kStep, verdict);
    benchmark::DoNotOptimize(verdict[0]);
  }
  state.SetItemsProcessed(state.iterations());
}
void BM_OnePrimeNear2To64_OneNumber(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(series::fastSearch().makeSearcher()->smallestDivisor(kLargestPrime));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OnePrimeNear2To64_Block);
BENCHMARK(BM_OnePrimeNear2To64_OneNumber);

}  // namespace

BENCHMARK_MAIN();
