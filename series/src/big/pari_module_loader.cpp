// Finds and loads the PARI module on the first call into PARI, and forwards the engine's calls
// to it. An installed program finds the module in lib/primecheck/ beside its bin/; a program of
// the build tree (the tests', the window's, the command line's) finds the build's own module.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "big/pari_module.hpp"
#include "big/pari_threads.hpp"
#include "big/proven_primes.hpp"
#include "series/errors.hpp"

namespace series {
namespace {

std::string programPath() {
  std::string path(PATH_MAX, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0) return {};
  path.resize(static_cast<std::size_t>(length));
  return path;
}

std::vector<std::string> modulePlaces() {
  const std::string program = programPath();
  const std::string folder = program.substr(0, program.rfind('/') + 1);
  std::vector<std::string> places{folder + PRIMECHECK_PARI_MODULE_FROM_BIN};
  // Only a program inside the build tree looks there: an installed one never loads code from
  // the path where it was built.
  const std::string buildTree = PRIMECHECK_BUILD_TREE;
  if (program.starts_with(buildTree)) places.emplace_back(PRIMECHECK_BUILT_PARI_MODULE);
  return places;
}

const PariCalls* loadCalls() {
  std::string why;
  for (const std::string& place : modulePlaces()) {
    // Lazy: binding all of libpari's functions at once would cost millions of instructions,
    // most of them for functions that a run never calls.
    void* module = dlopen(place.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (module == nullptr) {
      why = dlerror();
      continue;
    }
    // Never closed: PARI's home thread and the workers' stacks stay until the process ends.
    const auto entry = reinterpret_cast<PariCallsEntry>(dlsym(module, kPariCallsSymbol));
    const PariCalls* calls = entry != nullptr ? entry() : nullptr;
    if (calls != nullptr && calls->version == PariCalls::kVersion) return calls;
    why = place + ": a module of another build";
    dlclose(module);
  }
  throw RunError("Cannot load the module for numbers past 2^64: " + why);
}

}  // namespace

const PariCalls& pariCalls() {
  // A failed load throws and is tried again by the next call.
  static const PariCalls* const calls = loadCalls();
  return *calls;
}

void usePariOnThisThread() { pariCalls().useOnThisThread(); }

BigWhole strongPseudoprimeBound() { return pariCalls().strongPseudoprimeBound(); }

std::optional<bool> isProbablePrime(const BigWhole& n, const PariStop& stop) {
  return pariCalls().isProbablePrime(n, stop);
}

std::optional<bool> isProvenPrime(const BigWhole& n, const PariStop& stop,
                                  bool knownProbablePrime) {
  return pariCalls().isProvenPrime(n, stop, knownProbablePrime);
}

std::optional<BigWhole> smallestPrimeFactorUpTo(const BigWhole& n, unsigned long bound,
                                                const PariStop& stop) {
  return pariCalls().smallestPrimeFactorUpTo(n, bound, stop);
}

std::optional<BigWhole> quickFactor(const BigWhole& n, const PariStop& stop) {
  return pariCalls().quickFactor(n, stop);
}

bool provenPrimeFactors(const BigWhole& n, std::vector<BigWhole>& factors, const PariStop& stop) {
  return pariCalls().provenPrimeFactors(n, factors, stop);
}

}  // namespace series
