// The driver: picks y, builds the tables up to y and adds the terms of the per-class formula
// (see residue_prime_count.hpp); tiny x are counted directly.
#include "count/residue_prime_count.hpp"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "count/count_parts.hpp"
#include "count/count_state.hpp"
#include "count/tuning.hpp"
#include "sieve/prime_iterator.hpp"

namespace series {
namespace {

ResidueCounts countDirectly(std::uint64_t x, ClassSet classes) {
  ResidueCounts counts{};
  PrimeIterator it(0, x);
  for (std::uint64_t p = it.nextPrime(); p <= x; p = it.nextPrime())
    if (const int cls = count::classOf(p); cls >= 0 && ((classes >> cls) & 1u)) ++counts[cls];
  return counts;
}

// The y of a count: the one a begun state was counted with (primeCountsWithY checks that the
// state is of this x), else the tuned choice.
template <count::CountedX X>
std::uint64_t yFor(X x, ClassSet classes, count::SharedCountState* state) {
  const std::uint64_t savedY =
      state == nullptr ? 0 : state->update([](count::CountState& s) { return s.y; });
  return savedY != 0 ? savedY : count::chooseY(x, count::ClassList(classes).size());
}

}  // namespace

namespace count {

template <CountedX X>
std::optional<ClassCounts<X>> primeCountsWithY(X x, std::uint64_t y, unsigned threads,
                                               CountObserver* observer, ClassSet classes,
                                               SharedCountState* state) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  SharedCountState ownState;
  if (state == nullptr) state = &ownState;
  state->update([&](CountState& s) {
    if (!s.begun()) {
      s = CountState{};
      s.x = x, s.y = y, s.classes = classes, s.planWorkers = threads;
    } else if (s.x != x || s.y != y || s.classes != classes) {
      throw std::invalid_argument("the saved count is of another x, y or other classes");
    } else if (s.planWorkers == 0) {
      throw std::invalid_argument("the saved count is damaged: planned for no workers");
    }
  });
  tasks::TaskPool pool(threads, observer);
  const ClassList targets(classes);
  const LeafTables tables = buildLeafTables(y);

  pool.setPhase(0.0, kOrdinaryLeavesEnd);
  const auto s1 = ordinaryLeaves(x, tables, targets, pool, *state);
  if (!s1) return std::nullopt;
  pool.setPhase(kOrdinaryLeavesEnd, kEasyLeavesEnd);
  const auto easy = easyLeaves(x, tables, targets, pool, *state);
  if (!easy) return std::nullopt;
  pool.setPhase(kEasyLeavesEnd, kSievedLeavesEnd);
  const auto sieved = sievedLeaves(x, tables, targets, pool, *state);
  if (!sieved) return std::nullopt;
  pool.setPhase(kSievedLeavesEnd, 1.0);
  const auto p2 = twoPrimeProducts(x, tables, targets, pool, *state);
  if (!p2) return std::nullopt;

  ClassCounts<X> counts{};
  for (const int c : targets) {
    const __int128 pi =
        (*s1)[c] + (*easy)[c] + (*sieved)[c] + tables.pi.count(y, c) - (c == 0 ? 1 : 0) - (*p2)[c];
    counts[c] = static_cast<X>(pi);
  }
  return counts;
}

template std::optional<ClassCounts<std::uint64_t>> primeCountsWithY(std::uint64_t, std::uint64_t,
                                                                    unsigned, CountObserver*,
                                                                    ClassSet, SharedCountState*);
template std::optional<ClassCounts<UInt128>> primeCountsWithY(UInt128, std::uint64_t, unsigned,
                                                              CountObserver*, ClassSet,
                                                              SharedCountState*);

}  // namespace count

std::optional<ResidueCounts> primeCountsMod18(std::uint64_t x, unsigned threads,
                                              CountObserver* observer, ClassSet classes,
                                              count::SharedCountState* state) {
  if (x < count::kCountDirectlyBelow) {
    if (observer != nullptr) {
      if (observer->stopRequested()) return std::nullopt;
      observer->progress(1.0);
    }
    return countDirectly(x, classes);
  }
  return count::primeCountsWithY(x, yFor(x, classes, state), threads, observer, classes, state);
}

std::optional<WideResidueCounts> primeCountsMod18Wide(unsigned __int128 x, unsigned threads,
                                                      CountObserver* observer, ClassSet classes,
                                                      count::SharedCountState* state) {
  if (x <= ~std::uint64_t{0}) {
    const auto counts =
        primeCountsMod18(static_cast<std::uint64_t>(x), threads, observer, classes, state);
    if (!counts) return std::nullopt;
    WideResidueCounts wide{};
    for (int c = 0; c < count::kClassCount; ++c) wide[c] = (*counts)[c];
    return wide;
  }
  if (x >= count::kWideCountLimit)
    throw std::out_of_range("primeCountsMod18Wide: x must be below 10^22");
  return count::primeCountsWithY(x, yFor(x, classes, state), threads, observer, classes, state);
}

std::optional<std::uint64_t> primeCountInClass(std::uint64_t x, ResidueClass cls, unsigned threads,
                                               CountObserver* observer,
                                               count::SharedCountState* state) {
  const auto counts = primeCountsMod18(x, threads, observer, classSetOf(cls), state);
  if (!counts) return std::nullopt;
  return (*counts)[static_cast<std::size_t>(cls.index())];
}

bool primeCountsRunOnThisCpu() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  return __builtin_cpu_supports("popcnt");
#else
  return true;
#endif
}

}  // namespace series
