// Each PARI call runs inside runInPari, and its body only calls PARI and writes plain values,
// since a stop leaves it by a long jump. Results are copied out of the PARI stack before the
// stack is reset.
#include "big/proven_primes.hpp"

#include <pari/pari.h>

#include <algorithm>

#include "big/pari_integers.hpp"
#include "series/errors.hpp"

namespace series {
namespace {

constexpr unsigned kDecidingBases[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41};

// The strong probable-prime test to base a for odd n > a.
bool isStrongProbablePrime(GEN n, ulong base) {
  const GEN nMinusOne = subiu(n, 1);
  const long twos = vali(nMinusOne);
  const GEN odd = shifti(nMinusOne, -twos);
  GEN x = Fp_pow(utoipos(base), odd, n);
  if (equali1(x) || equalii(x, nMinusOne)) return true;
  for (long i = 1; i < twos; ++i) {
    x = Fp_sqr(x, n);
    if (equalii(x, nMinusOne)) return true;
    if (equali1(x)) return false;
  }
  return false;
}

void throwOnFailure(PariOutcome outcome) {
  if (outcome == PariOutcome::Failed) throw RunError("Out of memory");
}

}  // namespace

BigWhole strongPseudoprimeBound() {
  // 3317044064679887385961981, from its leading 6 and trailing 19 digits.
  BigWhole bound = BigWhole(WholeNumber{331704}) * 10000000000000000000ull;
  bound += BigWhole(WholeNumber{4064679887385961981});
  return bound;
}

std::optional<bool> isProbablePrime(const BigWhole& n, const PariStop& stop) {
  const pari_sp stackTop = avma;
  volatile bool probable = false;
  auto body = [&] { probable = BPSW_psp(pariInteger(n)) != 0; };
  const PariOutcome outcome = runInPari(stop, body);
  set_avma(stackTop);
  throwOnFailure(outcome);
  if (outcome == PariOutcome::Stopped) return std::nullopt;
  return probable;
}

std::optional<bool> isProvenPrime(const BigWhole& n, const PariStop& stop,
                                  bool knownProbablePrime) {
  static const BigWhole kBound = strongPseudoprimeBound();
  const bool basesDecide = n < kBound;
  const pari_sp stackTop = avma;
  volatile bool prime = false;
  auto body = [&] {
    const GEN value = pariInteger(n);
    if (basesDecide) {
      if (mpodd(value) == 0) return;
      for (const unsigned base : kDecidingBases) {
        if (!isStrongProbablePrime(value, base)) return;
      }
      prime = true;
    } else {
      prime = (knownProbablePrime || BPSW_psp(value)) && BPSW_isprime(value);
    }
  };
  const PariOutcome outcome = runInPari(stop, body);
  set_avma(stackTop);
  throwOnFailure(outcome);
  if (outcome == PariOutcome::Stopped) return std::nullopt;
  return prime;
}

std::optional<BigWhole> smallestPrimeFactorUpTo(const BigWhole& n, unsigned long bound,
                                                const PariStop& stop) {
  const pari_sp stackTop = avma;
  GEN volatile factorMatrix = nullptr;
  auto body = [&] {
    GEN unfactored = nullptr;
    // PARI divides by the primes below its limit.
    factorMatrix = absZ_factor_limit_strict(pariInteger(n), bound + 1, &unfactored);
  };
  const PariOutcome outcome = runInPari(stop, body);
  if (outcome != PariOutcome::Done) {
    set_avma(stackTop);
    throwOnFailure(outcome);
    return std::nullopt;
  }
  // The primes that trial division found; an entry past the bound would be a cofactor.
  const GEN primes = gel(factorMatrix, 1);
  BigWhole smallest;
  for (long i = 1; i < lg(primes); ++i) {
    const GEN entry = gel(primes, i);
    if (cmpiu(entry, bound) > 0) continue;
    const BigWhole prime = bigWholeFromPari(entry);
    if (smallest.isZero() || prime < smallest) smallest = prime;
  }
  set_avma(stackTop);
  return smallest;
}

std::optional<BigWhole> quickFactor(const BigWhole& n, const PariStop& stop) {
  // Rho's iterations, then ECM's curves and stage-one bounds: rho finds a factor near 2^30 in
  // a few hundredths of a second at 100 digits, ECM one of 10 to 15 digits in tenths.
  constexpr long kRhoRounds = 1L << 16;
  constexpr long kCurves = 8;
  constexpr ulong kStageOneBounds[] = {500, 5000};
  const pari_sp stackTop = avma;
  GEN volatile found = nullptr;
  auto body = [&] {
    const GEN value = pariInteger(n);
    GEN factor = Z_pollardbrent(value, kRhoRounds, 0);
    for (const ulong bound : kStageOneBounds) {
      if (factor != nullptr) break;
      factor = Z_ECM(value, kCurves, 1, bound);
    }
    // Rho gives the split as a vector of factors, ECM one factor.
    if (factor != nullptr && typ(factor) == t_VEC) {
      GEN smallest = gel(factor, 1);
      for (long i = 2; i < lg(factor); ++i) {
        if (cmpii(gel(factor, i), smallest) < 0) smallest = gel(factor, i);
      }
      factor = smallest;
    }
    found = factor;
  };
  const PariOutcome outcome = runInPari(stop, body);
  if (outcome != PariOutcome::Done) {
    set_avma(stackTop);
    throwOnFailure(outcome);
    return std::nullopt;
  }
  BigWhole factor;
  if (found != nullptr && typ(found) == t_INT && cmpiu(found, 1) > 0) {
    factor = bigWholeFromPari(found);
    if (!(factor < n)) factor = BigWhole();
  }
  set_avma(stackTop);
  return factor;
}

bool provenPrimeFactors(const BigWhole& n, std::vector<BigWhole>& factors, const PariStop& stop) {
  factors.clear();
  const pari_sp stackTop = avma;
  GEN volatile factorMatrix = nullptr;
  auto body = [&] { factorMatrix = Z_factor(pariInteger(n)); };
  const PariOutcome outcome = runInPari(stop, body);
  if (outcome != PariOutcome::Done) {
    set_avma(stackTop);
    throwOnFailure(outcome);
    return false;
  }
  const GEN primes = gel(factorMatrix, 1);
  const GEN exponents = gel(factorMatrix, 2);
  for (long i = 1; i < lg(primes); ++i) {
    const BigWhole prime = bigWholeFromPari(gel(primes, i));
    for (long k = itos(gel(exponents, i)); k > 0; --k) factors.push_back(prime);
  }
  set_avma(stackTop);
  std::sort(factors.begin(), factors.end());

  // PARI's factors are Baillie-PSW probable primes, which below 2^64 is a proof. Above, each
  // distinct factor is proven; a composite that passed Baillie-PSW would be the first one ever
  // found, and the run ends with it rather than call it prime.
  static const BigWhole kTwoTo64Big(kTwoTo64);
  for (std::size_t i = 0; i < factors.size(); ++i) {
    if (factors[i] < kTwoTo64Big || (i > 0 && factors[i] == factors[i - 1])) continue;
    const std::optional<bool> proven = isProvenPrime(factors[i], stop, true);
    if (!proven) return false;
    if (!*proven) {
      throw RunError("A composite number passed the Baillie-PSW test: " + bigWholeText(factors[i]));
    }
  }
  return true;
}

}  // namespace series
