// Whole calculation runs inside one process, without the process's own start: one prime just
// below 2^64 in plain and in factor mode (detailed), and a short count-only run.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "series/calculation_run.hpp"

namespace {

// Q = 18·1024819115206086197 + 11 = 2^64 − 59, the largest prime below 2^64.
series::RunInputs largestPrimeBelow2To64(bool factorMode) {
  series::RunInputs inputs;
  inputs.startText = inputs.endText = "1024819115206086197";
  inputs.residue = 11;
  inputs.factorMode = factorMode;
  inputs.detailedReport = true;
  return inputs;
}

void runOnce(benchmark::State& state, const series::RunInputs& inputs) {
  std::size_t lines = 0;
  for (auto _ : state) {
    series::calculationRun(inputs, [&lines](std::string_view) { ++lines; });
  }
  benchmark::DoNotOptimize(lines);
}

void BM_LargestPrimePlain(benchmark::State& state) {
  runOnce(state, largestPrimeBelow2To64(false));
}
void BM_LargestPrimeFactorMode(benchmark::State& state) {
  runOnce(state, largestPrimeBelow2To64(true));
}
void BM_CountOnly10To6From10To13(benchmark::State& state) {
  series::RunInputs inputs;
  inputs.startText = "10000000000000";
  inputs.endText = "10000000999999";
  runOnce(state, inputs);
}

BENCHMARK(BM_LargestPrimePlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LargestPrimeFactorMode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountOnly10To6From10To13)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
