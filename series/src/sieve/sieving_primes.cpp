#include "sieve/sieving_primes.hpp"

#include <algorithm>
#include <mutex>

#if PRIMECHECK_HAVE_PRIMESIEVE
#include <primesieve.hpp>
#else
#include "sieve/eratosthenes.hpp"
#endif

namespace series {

std::shared_ptr<const SievingPrimeTable> sievingPrimesUpTo(std::uint32_t limit) {
  static std::mutex mutex;
  static std::shared_ptr<const SievingPrimeTable> shared;
  std::lock_guard lock(mutex);
  if (shared && shared->limit >= limit) return shared;
  auto table = std::make_shared<SievingPrimeTable>();
  const std::uint64_t grown = shared ? std::uint64_t{2} * shared->limit : 0;
  // Headroom: the workers of one run start on slices a little apart, and the one that asks
  // second must not make the table grow (and two tables live) for a slightly higher limit.
  const std::uint64_t withHeadroom = std::uint64_t{limit} + limit / 8;
  table->limit = static_cast<std::uint32_t>(std::min<std::uint64_t>(
      std::max<std::uint64_t>({withHeadroom, grown, 1u << 16}), 0xFFFFFFFFu));
#if PRIMECHECK_HAVE_PRIMESIEVE
  primesieve::generate_primes(table->limit, &table->primes);
#else
  std::vector<std::uint32_t> primes;
  generatePrimesUpTo(table->limit, primes);
  table->primes.assign(primes.begin(), primes.end());
#endif
  shared = std::move(table);
  return shared;
}

}  // namespace series
