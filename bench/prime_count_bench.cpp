// Google Benchmark of π(x; 18, a) for the six classes (primeCountsMod18) by x and threads,
// with libprimesieve's plain π(x) count as a yardstick for the smaller x. The whole-process
// comparison with the primecount program (and x up to 2^64 − 1) is run by hand, see README.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <primesieve.hpp>

#include "count/plan/count_costs.hpp"
#include "count/plan/tuning.hpp"
#include "count/residue_prime_count.hpp"
#include "count/terms/count_parts.hpp"
#include "run/range_costs.hpp"

namespace {

void primeCountsMod18(benchmark::State& state) {
  const auto x = static_cast<std::uint64_t>(state.range(0));
  const auto threads = static_cast<unsigned>(state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(series::primeCountsMod18(x, threads));
  state.counters["estimate_s"] = series::count::countSeconds(x, 1);
}
BENCHMARK(primeCountsMod18)
    ->ArgsProduct({{10000000000, 1000000000000, 100000000000000}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One class at the same x through the 64-bit count and through the 128-bit one that counts past
// 2^64: the ratio is what the wider arithmetic costs (range_costs' estimate past 2^64).
template <typename X>
void oneClassCountOfWidth(benchmark::State& state) {
  const auto x = static_cast<std::uint64_t>(state.range(0));
  const std::uint64_t y = series::count::chooseY(x, 1);
  const series::ClassSet one = series::classSetOf(*series::ResidueClass::ofResidue(1));
  for (auto _ : state)
    benchmark::DoNotOptimize(series::count::primeCountsWithY<X>(x, y, 2, nullptr, one));
}
BENCHMARK(oneClassCountOfWidth<std::uint64_t>)
    ->Arg(1000000000000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(oneClassCountOfWidth<series::count::UInt128>)
    ->Arg(1000000000000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void primesieveCount(benchmark::State& state) {
  const auto x = static_cast<std::uint64_t>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(primesieve::count_primes(0, x));
}
BENCHMARK(primesieveCount)->Arg(10000000000)->Arg(1000000000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
