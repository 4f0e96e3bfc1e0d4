// Proven primality and prime factors of numbers past 2^64, from PARI. Below 3.3·10^24 the
// strong probable-prime tests to the thirteen prime bases up to 41 are a proof (no composite
// below ψ13 = 3317044064679887385961981 passes them all); above, a number that passes the
// Baillie-PSW test is proven by PARI (Pocklington-Lehmer when n − 1 factors easily, else
// APR-CL). Factorisations come from PARI's integer factoring (trial division, rho, SQUFOF, ECM,
// the self-initialising quadratic sieve), every factor past 2^64 then proven the same way.
//
// Every call may be stopped through its PariStop: it then returns nothing. A failure inside
// PARI (its stack exhausted) throws RunError "Out of memory". The calling thread must have
// called usePariOnThisThread().
#pragma once

#include <optional>
#include <vector>

#include "big/pari_stop.hpp"
#include "numbers/big_whole.hpp"

namespace series {

// The bound below which the thirteen bases decide.
BigWhole strongPseudoprimeBound();

// Whether n passes the Baillie-PSW test (n ≥ 2^64): composites almost always fail it at once.
std::optional<bool> isProbablePrime(const BigWhole& n, const PariStop& stop);

// Whether n ≥ 2^64 is prime, proven. Given a probable prime, proves it; otherwise tests first.
std::optional<bool> isProvenPrime(const BigWhole& n, const PariStop& stop,
                                  bool knownProbablePrime = false);

// The smallest prime factor of n ≥ 2 that is at most bound (< 2^32), by trial division over
// every prime up to it, so that a factor found is proven the smallest; 0 when there is none.
std::optional<BigWhole> smallestPrimeFactorUpTo(const BigWhole& n, unsigned long bound,
                                                const PariStop& stop);

// A factor of the composite n (1 < factor < n, not necessarily prime) found by Pollard-Brent rho
// and then ECM with rising bounds, a few tenths of a second at most: such searches find factors
// of up to a dozen digits, whatever the size of n. 0 when none is found.
std::optional<BigWhole> quickFactor(const BigWhole& n, const PariStop& stop);

// The prime factors of n ≥ 2, ascending, each as often as it divides n, each proven. False
// when stopped. A factor that fails its proof, a composite that passed Baillie-PSW (none is
// known), ends the run with a RunError that names it.
bool provenPrimeFactors(const BigWhole& n, std::vector<BigWhole>& factors, const PariStop& stop);

}  // namespace series
