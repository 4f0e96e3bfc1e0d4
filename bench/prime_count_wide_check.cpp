// The 128-bit count against libprimecount beyond 2^64, where no test of CI's length reaches:
//   prime_count_wide_check X [THREADS]
// counts π(X; 18, a) for the six classes with primeCountsMod18Wide, adds the primes 2 and 3, and
// compares the sum with primecount::pi(X) (exact to 10^31). X is a decimal text below 10^22.
// Prints both, their times, and exits 1 when they differ. Hours at 10^20 on two cores.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <primecount.hpp>
#include <string>

#include "count/residue_prime_count.hpp"

namespace {

std::string decimal(unsigned __int128 n) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
    n /= 10;
  } while (n != 0);
  return digits;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s X [THREADS]\n", argv[0]);
    return 2;
  }
  const std::string text = argv[1];
  unsigned __int128 x = 0;
  for (const char c : text) {
    if (c < '0' || c > '9' || text.size() > 22) {
      std::fprintf(stderr, "X must be a decimal number below 10^22\n");
      return 2;
    }
    x = x * 10 + static_cast<unsigned>(c - '0');
  }
  const unsigned threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 2;

  auto start = std::chrono::steady_clock::now();
  const auto counts = series::primeCountsMod18Wide(x, threads);
  const double ours = secondsSince(start);
  unsigned __int128 sum = (x >= 2) + (x >= 3);
  for (int c = 0; c < series::kResidueClassCount; ++c) {
    std::printf("pi(%s; 18, %u) = %s\n", text.c_str(), series::kSeriesResidues[c],
                decimal((*counts)[c]).c_str());
    sum += (*counts)[c];
  }
  primecount::set_num_threads(static_cast<int>(threads));
  start = std::chrono::steady_clock::now();
  const std::string expected = primecount::pi(text);
  const double theirs = secondsSince(start);
  std::printf("six classes + 2: %s (%.1f s)\nprimecount pi:   %s (%.1f s)\n", decimal(sum).c_str(),
              ours, expected.c_str(), theirs);
  const bool same = decimal(sum) == expected;
  std::printf("%s\n", same ? "equal" : "DIFFERENT");
  return same ? 0 : 1;
}
