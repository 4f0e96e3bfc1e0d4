// The engine's calls into PARI, which live in a module of their own (primecheck-pari.so, the
// sources listed in series/CMakeLists.txt) that the engine loads with dlopen when the first
// number past 2^64 is judged. A run that stays below 2^64 never maps libpari, whose loading
// (13 MB and thousands of relocations) would otherwise cost every process a millisecond or
// more of its start.
//
// The module hands out one table of functions; the engine's definitions of the functions of
// proven_primes.hpp and pari_threads.hpp forward to it (pari_module_loader.cpp), so their
// callers do not know where PARI lives.
#pragma once

#include <optional>
#include <vector>

#include "big/pari_stop.hpp"
#include "numbers/big_whole.hpp"

namespace series {

struct PariCalls {
  // Changes with every change of this table: a module of another build is refused.
  static constexpr int kVersion = 1;
  int version = kVersion;

  void (*useOnThisThread)();
  // Installs the handler of pariStopSignal() (once for the process).
  void (*installStopHandler)();
  BigWhole (*strongPseudoprimeBound)();
  std::optional<bool> (*isProbablePrime)(const BigWhole& n, const PariStop& stop);
  std::optional<bool> (*isProvenPrime)(const BigWhole& n, const PariStop& stop,
                                       bool knownProbablePrime);
  std::optional<BigWhole> (*smallestPrimeFactorUpTo)(const BigWhole& n, unsigned long bound,
                                                     const PariStop& stop);
  std::optional<BigWhole> (*quickFactor)(const BigWhole& n, const PariStop& stop);
  bool (*provenPrimeFactors)(const BigWhole& n, std::vector<BigWhole>& factors,
                             const PariStop& stop);
};

// The module's one exported symbol: a function returning its table.
inline constexpr char kPariCallsSymbol[] = "primecheck_pari_calls";
using PariCallsEntry = const PariCalls* (*)();

// The module's table, loaded on the first call; throws RunError when the module is missing or
// of another build.
const PariCalls& pariCalls();

}  // namespace series
