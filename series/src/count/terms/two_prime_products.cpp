// P2 per class: Σ over primes y < p ≤ √x of the primes q in [p, x/p] by class, so P2(c) adds
// π(x/p; e) − π(p − 1; e) for c = p·e. Chunks of p in descending order cover ascending ranges
// of x/p; each counts its primes q and p per class with the prime iterator relative to its own
// start, and the chunks' starting counts are added at the end.
#include <algorithm>
#include <cmath>

#include "count/plan/tuning.hpp"
#include "count/state/recorded_tasks.hpp"
#include "count/terms/count_parts.hpp"
#include "numbers/integer_sqrt.hpp"
#include "sieve/prime_iterator.hpp"

namespace series::count {

namespace {

// Counts primes per class in one register, a field of kFieldBits bits per class: a prime is a
// table read and an addition, where a counter per class in memory would chain their loads and
// stores whenever two primes in a row share a class. The fields go to the counts before they
// can fill.
template <SievedModulus M>
class ClassTally {
 public:
  using Counts = std::array<std::uint64_t, kMostClasses>;

  void add(std::uint64_t prime) {
    packed_ += kOneOfResidue[prime % M::kModulus];
    if (++pending_ == kFieldMax) flush();
  }
  const Counts& counts() {
    flush();
    return counts_;
  }

 private:
  static constexpr unsigned kFieldBits = std::min(10, 64 / M::kClasses);
  static constexpr std::uint64_t kFieldMax = (std::uint64_t{1} << kFieldBits) - 1;
  // 1 in the field of the residue's class; 0 for 2 and 3, in no class.
  static constexpr std::array<std::uint64_t, M::kModulus> kOneOfResidue = [] {
    std::array<std::uint64_t, M::kModulus> ones{};
    for (std::uint64_t r = 0; r < M::kModulus; ++r)
      if (const int cls = M::classOf(r); cls >= 0)
        ones[r] = std::uint64_t{1} << (kFieldBits * static_cast<unsigned>(cls));
    return ones;
  }();

  void flush() {
    for (int c = 0; c < M::kClasses; ++c)
      counts_[c] += (packed_ >> (kFieldBits * static_cast<unsigned>(c))) & kFieldMax;
    packed_ = 0;
    pending_ = 0;
  }

  std::uint64_t packed_ = 0, pending_ = 0;
  Counts counts_{};
};

// The p and q stay below x/y < 2^64.
struct Chunk {
  std::uint64_t pHigh = 0, pLow = 0;   // primes p in (pLow, pHigh]
  std::uint64_t qStart = 0, qEnd = 0;  // primes q in (qStart, qEnd]
};

// Counts one chunk; false when stopped before its end. The sums of counts over the chunk's p
// grow with x and are summed in its type.
template <CountedX X, SievedModulus M>
bool countChunk(X x, const Chunk& chunk, const TaskWorker& worker, ProductChunkCounts& counts) {
  PrimeIterator qs(chunk.qStart + 1, chunk.qEnd);
  std::uint64_t q = qs.nextPrime();
  ClassTally<M> qTally;
  std::array<std::uint64_t, kMostClasses> pCount{};
  std::array<X, M::kClasses> upper{}, lower{};
  const auto xDouble = static_cast<double>(x);
  if (chunk.pHigh > chunk.pLow) {
    PrimeIterator ps(chunk.pHigh, chunk.pLow);
    for (std::uint64_t p = ps.prevPrime(); p > chunk.pLow; p = ps.prevPrime()) {
      if (worker.stopped()) return false;
      // x/p < x/y ≤ x^(2/3), below 2^50 for every x below 10^22: a double division with one
      // correction, where a 128-bit x took the library's 128-bit division for each p.
      const std::uint64_t v = divideSmallQuotient(x, xDouble, p);
      for (; q <= v; q = qs.nextPrime()) qTally.add(q);
      const typename ClassTally<M>::Counts& qCount = qTally.counts();
      const int pCls = M::classOf(p);
      ++pCount[pCls];
      for (int e = 0; e < M::kClasses; ++e) {
        upper[M::kProduct[pCls][e]] += qCount[e];
        lower[M::kProduct[pCls][e]] += pCount[e];
      }
    }
  }
  for (; q <= chunk.qEnd; q = qs.nextPrime()) qTally.add(q);
  counts.qCount = qTally.counts();
  counts.pCount = pCount;
  for (int c = 0; c < M::kClasses; ++c) counts.upper[c] = upper[c], counts.lower[c] = lower[c];
  return true;
}

}  // namespace

template <CountedX X, SievedModulus M>
bool twoPrimeProducts(X x, const LeafTables<M>& t, const ClassList&, TaskPool& pool,
                      SharedCountState& state) {
  const std::uint64_t y = t.y;
  const std::uint64_t root = floorRootOf(x);
  if (root <= y) return true;
  const std::size_t parts =
      kProductChunksPerThread * state.update([](CountState& s) { return s.planWorkers; });

  // Leading chunks: the q up to x/(√x + 1), no p.
  std::vector<Chunk> chunks;
  const auto lead = static_cast<std::uint64_t>(x / (root + 1));
  for (std::size_t i = 0; i < parts / 4; ++i)
    chunks.push_back(
        {0, 0, lead / (parts / 4) * i, i + 1 == parts / 4 ? lead : lead / (parts / 4) * (i + 1)});
  // Boundaries of p, spread both in p and in x/p.
  std::vector<std::uint64_t> bounds{root, y};
  const auto top = static_cast<std::uint64_t>(x / (y + 1));
  for (std::size_t i = 1; i < parts; ++i) {
    bounds.push_back(y + (root - y) / parts * i);
    const std::uint64_t v = lead + (top - lead) / parts * i;
    bounds.push_back(static_cast<std::uint64_t>(std::clamp<X>(x / v, y, root)));
  }
  std::sort(bounds.rbegin(), bounds.rend());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  for (std::size_t i = 0; i + 1 < bounds.size(); ++i)
    chunks.push_back({bounds[i], bounds[i + 1], static_cast<std::uint64_t>(x / (bounds[i] + 1)),
                      static_cast<std::uint64_t>(x / (bounds[i + 1] + 1))});

  std::vector<double> weights;
  for (const Chunk& c : chunks) {
    const double qs = static_cast<double>(c.qEnd - c.qStart) / std::log(c.qEnd + 2.0);
    const double ps = static_cast<double>(c.pHigh - c.pLow) / std::log(c.pHigh + 2.0);
    weights.push_back(taskWeight(qs + ps));
  }
  return runKeptTasks("two-prime products", pool, weights, state, &CountState::twoPrimeProducts,
                      [&](TaskWorker& worker, std::size_t i, ProductChunkCounts& counts) {
                        return countChunk<X, M>(x, chunks[i], worker, counts);
                      });
}

template <SievedModulus M>
SignedCounts twoPrimeProductsOf(const KeptResultsState<ProductChunkCounts>& chunks,
                                const LeafTables<M>& t, const ClassList& targets) {
  SignedCounts p2{};
  std::array<std::uint64_t, M::kClasses> qBase{}, pBase{};  // π(qStart; e), π(pHigh; e)
  for (int e = 0; e < M::kClasses; ++e) pBase[e] = t.pi.count(t.y, e);
  for (const std::optional<ProductChunkCounts>& c : chunks.results)
    for (int e = 0; e < M::kClasses; ++e) pBase[e] += c->pCount[e];
  for (const std::optional<ProductChunkCounts>& chunk : chunks.results) {
    const ProductChunkCounts& c = *chunk;
    for (const int cls : targets) {
      for (int f = 0; f < M::kClasses; ++f) {
        const int e = M::kQuotient[cls][f];
        const auto pairs = static_cast<__int128>(c.pCount[f]);
        p2[cls] += pairs * qBase[e] - pairs * pBase[e];
      }
      p2[cls] += static_cast<__int128>(c.upper[cls]) + static_cast<__int128>(c.lower[cls]);
    }
    for (int cls = 0; cls < M::kClasses; ++cls) {
      qBase[cls] += c.qCount[cls];
      pBase[cls] -= c.pCount[cls];
    }
  }
  return p2;
}

#define PRIMECHECK_TWO_PRIME_PRODUCTS(X, M)                                            \
  template bool twoPrimeProducts(X, const LeafTables<M>&, const ClassList&, TaskPool&, \
                                 SharedCountState&);
PRIMECHECK_FOR_COUNTS(PRIMECHECK_TWO_PRIME_PRODUCTS)
#undef PRIMECHECK_TWO_PRIME_PRODUCTS
#define PRIMECHECK_TWO_PRIME_PRODUCTS_OF(M)                                             \
  template SignedCounts twoPrimeProductsOf(const KeptResultsState<ProductChunkCounts>&, \
                                           const LeafTables<M>&, const ClassList&);
PRIMECHECK_FOR_MODULI(PRIMECHECK_TWO_PRIME_PRODUCTS_OF)
#undef PRIMECHECK_TWO_PRIME_PRODUCTS_OF

}  // namespace series::count
