// The race of the primes 4k + 3 against 4k + 1 with libprimecheck: the two counts at a few
// powers of ten, the first x at which 4k + 1 leads, and a factorisation.
//   chebyshev_race [largest power of ten, 12 by default]
#include <cstdlib>
#include <iostream>
#include <primecheck/primecheck.hpp>

int main(int argc, char** argv) {
  const int largest = argc > 1 ? std::atoi(argv[1]) : 12;
  try {
    primecheck::uint128 x = 1;
    for (int power = 1; power <= largest; ++power) {
      x *= 10;
      const auto counts = primecheck::primeCounts(x, 4);
      std::cout << "10^" << power << ": " << primecheck::decimalText(counts[3])
                << " primes 4k + 3, " << primecheck::decimalText(counts[1]) << " primes 4k + 1\n";
    }
    const auto lead = primecheck::firstLead({4, {1}, {3}}, 0, 1'000'000);
    std::cout << "4k + 1 first leads at " << lead.x << '\n';
    std::cout << "2^64 - 1 =";
    for (const auto& [prime, exponent] : primecheck::factor("18446744073709551615"))
      std::cout << ' ' << prime << (exponent > 1 ? "^" + std::to_string(exponent) : "");
    std::cout << '\n';
  } catch (const std::exception& error) {
    std::cerr << "chebyshev_race: " << error.what() << '\n';
    return 1;
  }
}
