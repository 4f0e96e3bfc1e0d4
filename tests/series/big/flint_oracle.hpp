// The independent oracle of the big-number tests: FLINT's proven primality and factorisation,
// on decimal texts. FLINT 2.9's quadratic sieve writes a scratch file into the current
// folder, so a test that factors through it works inside a ScratchFolder.
#pragma once

#include <string>
#include <vector>

namespace series::oracle {

bool isPrime(const std::string& n);

// The prime factors of n ≥ 2, ascending, each as often as it divides n.
std::vector<std::string> primeFactors(const std::string& n);

// The smallest prime above n.
std::string nextPrime(const std::string& n);

std::string product(const std::vector<std::string>& factors);

// n mod m for a small m.
unsigned long remainder(const std::string& n, unsigned long m);

// Makes a new empty folder the current one, and on leaving removes it with what it holds.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

 private:
  std::string previous_;
  std::string folder_;
};

}  // namespace series::oracle
