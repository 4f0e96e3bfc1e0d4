// The entry of primecheck-pari.so: the table of the calls that the engine makes into PARI.
#include "big/pari_module.hpp"

#include "big/pari_threads.hpp"
#include "big/proven_primes.hpp"

extern "C" __attribute__((visibility("default"))) const series::PariCalls* primecheck_pari_calls() {
  static const series::PariCalls calls{
      series::PariCalls::kVersion,     series::usePariOnThisThread, series::installPariStopHandler,
      series::strongPseudoprimeBound,  series::isProbablePrime,     series::isProvenPrime,
      series::smallestPrimeFactorUpTo, series::quickFactor,         series::provenPrimeFactors,
  };
  return &calls;
}
