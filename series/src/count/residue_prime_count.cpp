// The driver: picks y, builds the tables up to y and adds the terms of the per-class formula
// (see residue_prime_count.hpp); tiny x are counted directly. A count shared with a team of
// processes hands them the request first, counts its own slice, then absorbs theirs in order.
#include "count/residue_prime_count.hpp"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "count/plan/tuning.hpp"
#include "count/state/count_state.hpp"
#include "count/team/team_messages.hpp"
#include "count/terms/count_parts.hpp"
#include "sieve/prime_iterator.hpp"
#include "tasks/task_pool.hpp"

namespace series {
namespace {

// The six classes mod 18 of a count's per-class arrays.
template <typename X>
std::optional<std::array<X, kResidueClassCount>> firstSix(
    const std::optional<count::ClassCounts<X>>& counts) {
  if (!counts) return std::nullopt;
  std::array<X, kResidueClassCount> six{};
  std::copy_n(counts->begin(), kResidueClassCount, six.begin());
  return six;
}

ResidueCounts countDirectly(std::uint64_t x, ClassSet classes) {
  ResidueCounts counts{};
  PrimeIterator it(0, x);
  for (std::uint64_t p = it.nextPrime(); p <= x; p = it.nextPrime())
    if (const int cls = count::Mod18::classOf(p); cls >= 0 && ((classes >> cls) & 1u))
      ++counts[cls];
  return counts;
}

// The y of a count: the tuned choice, or for a saved state the earlier tuning's y when the state
// was planned with it; primeCountsWithY refuses a state planned with any other y. A state's y is
// never taken on trust: a y that is not one the program chooses (a checkpoint changed by hand,
// its check line made again) gives a wrong count.
template <count::CountedX X>
std::uint64_t yFor(X x, ClassSet classes, count::SharedCountState* state) {
  const int classCount = count::ClassList(classes).size();
  const std::uint64_t tuned = count::chooseY(x, classCount);
  if (state != nullptr) {
    const std::uint64_t saved =
        state->update([](const count::CountState& s) { return s.begun() ? s.y : 0; });
    if (saved != tuned && saved == count::earlierChosenY(x, classCount)) return saved;
  }
  return tuned;
}

}  // namespace

namespace count {

template <CountedX X, SievedModulus M>
bool runTerms(X x, const LeafTables<M>& tables, const ClassList& targets, TaskPool& pool,
              SharedCountState& state) {
  pool.setPhase(0.0, kOrdinaryLeavesEnd);
  if (!ordinaryLeaves(x, tables, targets, pool, state)) return false;
  if (!easyLeaves(x, tables, targets, pool, state, kOrdinaryLeavesEnd, kEasyLeavesEnd))
    return false;
  pool.setPhase(kEasyLeavesEnd, kSievedLeavesEnd);
  if (!sievedLeaves(x, tables, targets, pool, state)) return false;
  pool.setPhase(kSievedLeavesEnd, 1.0);
  return twoPrimeProducts(x, tables, targets, pool, state);
}

template <CountedX X, SievedModulus M>
ClassCounts<X> countsOf(const CountState& s, const LeafTables<M>& tables,
                        const ClassList& targets) {
  // Slices planned otherwise (another build, another machine's arithmetic) would leave gaps.
  if (!s.complete()) throw std::runtime_error("the shares of the count left some of it undone");
  const SignedCounts p2 = twoPrimeProductsOf(s.twoPrimeProducts, tables, targets);
  ClassCounts<X> counts{};
  for (const int c : targets) {
    const __int128 pi = s.ordinaryLeaves.sum[c] + s.easyLeaves.sum[c] + s.sievedLeaves.total[c] +
                        tables.pi.count(s.y, c) - (c == 0 ? 1 : 0) - p2[c];
    counts[c] = static_cast<X>(pi);
  }
  return counts;
}

namespace {

// The other members of a count under way: dropped unless their states were collected, when the
// count ends early on this side (a stop or an error).
class TeamCount {
 public:
  TeamCount(CountTeam& team, const CountRequest& request) : team_(team) {
    team.start(requestMessage(request));
  }
  ~TeamCount() {
    if (!collected_) team_.drop();
  }
  TeamCount(const TeamCount&) = delete;
  TeamCount& operator=(const TeamCount&) = delete;

  // The other slices' states, in slice order; empty when stopped.
  std::optional<std::vector<CountState>> collect(CountObserver* observer) {
    collected_ = true;
    const auto messages = team_.collect(observer);
    if (!messages) return std::nullopt;
    std::vector<CountState> states;
    for (const CountMessage& message : *messages) states.push_back(readSlice(message));
    return states;
  }

 private:
  CountTeam& team_;
  bool collected_ = false;
};

}  // namespace

template <CountedX X, SievedModulus M>
std::optional<ClassCounts<X>> primeCountsWithY(X x, std::uint64_t y, unsigned threads,
                                               CountObserver* observer, ClassSet classes,
                                               SharedCountState* state, CountTeam* team) {
  threads = tasks::threadsOrEveryCore(threads);
  const unsigned slices = team != nullptr ? std::max(1u, team->members()) : 1;
  if (slices > 1 && state != nullptr)
    throw std::invalid_argument("a count shared with other processes cannot be resumed");
  // Saved and sent states hold the six classes mod 18.
  if (M::kModulus != kSeriesStep && (state != nullptr || slices > 1))
    throw std::invalid_argument("only a count of the classes mod 18 is saved or shared");
  if ((classes >> M::kClasses) != 0)
    throw std::invalid_argument("the classes asked for are not classes of the modulus");
  SharedCountState ownState;
  if (state == nullptr) state = &ownState;
  state->update([&](CountState& s) {
    if (!s.begun()) {
      s = CountState{};
      s.x = x, s.y = y, s.modulus = M::kModulus, s.classes = classes;
      // Every member cuts the tasks as for the team's workers, as if each had this one's.
      s.planWorkers = threads * slices;
      s.slice = WorkSlice{0, slices};
    } else if (s.x != x || s.y != y || s.modulus != M::kModulus || s.classes != classes) {
      throw std::invalid_argument("the saved count is of another x, y or other classes");
    } else if (s.planWorkers == 0) {
      throw std::invalid_argument("the saved count is damaged: planned for no workers");
    }
  });
  std::optional<TeamCount> teamCount;
  if (slices > 1)
    teamCount.emplace(
        *team, CountRequest{x, y, classes, threads * slices, slices, std::is_same_v<X, UInt128>});
  tasks::TaskPool pool(threads, observer);
  const ClassList targets(classes);
  const std::optional<LeafTables<M>> tables =
      buildLeafTables<M>(y, chooseZ(x, y), stopAsked(observer));
  if (!tables || !runTerms(x, *tables, targets, pool, *state)) return std::nullopt;
  if (teamCount) {
    const auto others = teamCount->collect(observer);
    if (!others) return std::nullopt;
    state->update([&](CountState& s) {
      for (std::size_t i = 0; i < others->size(); ++i) {
        const CountState& next = (*others)[i];
        if (next.slice.index != i + 1 || next.slice.count != slices)
          throw std::runtime_error("a share of the count came back out of its order");
        s.absorb(next);
      }
      s.gatherSievedRuns();
    });
  }
  return state->update([&](CountState& s) { return countsOf<X>(s, *tables, targets); });
}

// NOLINTBEGIN(bugprone-macro-parentheses): the arguments are types in template arguments.
#define PRIMECHECK_COUNT_DRIVER(X, M)                                                       \
  template std::optional<ClassCounts<X>> primeCountsWithY<X, M>(                            \
      X, std::uint64_t, unsigned, CountObserver*, ClassSet, SharedCountState*, CountTeam*); \
  template bool runTerms(X, const LeafTables<M>&, const ClassList&, TaskPool&, SharedCountState&);
PRIMECHECK_FOR_COUNTS(PRIMECHECK_COUNT_DRIVER)
#undef PRIMECHECK_COUNT_DRIVER
// NOLINTEND(bugprone-macro-parentheses)

}  // namespace count

std::optional<ResidueCounts> primeCountsMod18(std::uint64_t x, unsigned threads,
                                              CountObserver* observer, ClassSet classes,
                                              count::SharedCountState* state, CountTeam* team) {
  if (x < count::kCountDirectlyBelow) {
    if (observer != nullptr) {
      if (observer->stopRequested()) return std::nullopt;
      observer->progress(1.0);
    }
    return countDirectly(x, classes);
  }
  return firstSix(
      count::primeCountsWithY(x, yFor(x, classes, state), threads, observer, classes, state, team));
}

std::optional<WideResidueCounts> primeCountsMod18Wide(unsigned __int128 x, unsigned threads,
                                                      CountObserver* observer, ClassSet classes,
                                                      count::SharedCountState* state,
                                                      CountTeam* team) {
  if (x <= ~std::uint64_t{0}) {
    const auto counts =
        primeCountsMod18(static_cast<std::uint64_t>(x), threads, observer, classes, state, team);
    if (!counts) return std::nullopt;
    WideResidueCounts wide{};
    for (int c = 0; c < kResidueClassCount; ++c) wide[c] = (*counts)[c];
    return wide;
  }
  if (x >= count::kWideCountLimit)
    throw std::out_of_range("primeCountsMod18Wide: x must be below 10^22");
  return firstSix(
      count::primeCountsWithY(x, yFor(x, classes, state), threads, observer, classes, state, team));
}

namespace {

// The counts mod q from the classes mod M, all counted at once: the primes 2 and 3, in no class
// coprime to 6, where they fall, and each class mod M added to its class mod q. Empty when the
// observer asked to stop.
template <typename Count, count::CountedX X, count::SievedModulus M>
std::optional<std::vector<Count>> countsFromClasses(X x, std::uint64_t q, unsigned threads,
                                                    CountObserver* observer) {
  const ClassSet every = (ClassSet{1} << M::kClasses) - 1;
  const auto lanes =
      count::primeCountsWithY<X, M>(x, count::chooseY(x, M::kClasses), threads, observer, every);
  if (!lanes) return std::nullopt;
  std::vector<Count> counts(q, 0);
  ++counts[2 % q];
  ++counts[3 % q];
  for (int c = 0; c < M::kClasses; ++c) counts[M::residueOf(c) % q] += (*lanes)[c];
  return counts;
}

}  // namespace

std::optional<std::vector<std::uint64_t>> primeCountsModulo(std::uint64_t x, std::uint64_t q,
                                                            unsigned threads,
                                                            CountObserver* observer) {
  if (q == 0) throw std::invalid_argument("primeCountsModulo: the modulus is 0");
  const std::uint64_t sieved = std::lcm(q, std::uint64_t{6});
  std::optional<std::vector<std::uint64_t>> counts(std::in_place, q, 0);
  const bool sievable = count::withSievedModulus(sieved, [&]<typename M>(M) {
    // Small x by a walk; the others by the classes mod lcm(q, 6) that make up each class mod q.
    if (x < count::kCountDirectlyBelow) {
      if (observer != nullptr) {
        if (observer->stopRequested()) return counts.reset();
        observer->progress(1.0);
      }
      PrimeIterator it(0, x);
      for (std::uint64_t p = it.nextPrime(); p <= x; p = it.nextPrime()) ++(*counts)[p % q];
      return;
    }
    counts = countsFromClasses<std::uint64_t, std::uint64_t, M>(x, q, threads, observer);
  });
  if (!sievable)
    throw std::invalid_argument("primeCountsModulo: the modulus " + std::to_string(q) +
                                " is not one of 1, 2, 3, 4, 6, 8, 9, 12, 18, 24");
  return counts;
}

std::optional<std::vector<WideCount>> primeCountsModuloWide(unsigned __int128 x, std::uint64_t q,
                                                            unsigned threads,
                                                            CountObserver* observer) {
  if (x <= ~std::uint64_t{0}) {
    const auto counts = primeCountsModulo(static_cast<std::uint64_t>(x), q, threads, observer);
    if (!counts) return std::nullopt;
    return std::vector<WideCount>(counts->begin(), counts->end());
  }
  if (x >= count::kWideCountLimit)
    throw std::out_of_range("primeCountsModuloWide: x must be below 10^22");
  if (q == 0 || (18 % q != 0 && 24 % q != 0))
    throw std::invalid_argument("primeCountsModuloWide: the modulus " + std::to_string(q) +
                                " is not one of 1, 2, 3, 4, 6, 8, 9, 12, 18, 24");
  const count::UInt128 wide = x;
  if (18 % q == 0)
    return countsFromClasses<WideCount, count::UInt128, count::ClassModulus<18>>(wide, q, threads,
                                                                                 observer);
  return countsFromClasses<WideCount, count::UInt128, count::ClassModulus<24>>(wide, q, threads,
                                                                               observer);
}

std::optional<std::uint64_t> primeCountInClass(std::uint64_t x, ResidueClass cls, unsigned threads,
                                               CountObserver* observer,
                                               count::SharedCountState* state, CountTeam* team) {
  const auto counts = primeCountsMod18(x, threads, observer, classSetOf(cls), state, team);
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
