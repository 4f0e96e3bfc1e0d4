// S1, the ordinary leaves: each squarefree n ≤ z free of 2 .. 13 and of the primes above y (the
// μ·lpf table's n with an entry other than 0) adds μ(n)·φ(x/n, 6; c/n) to class c, read from the
// wheel table; split into ranges of n for the threads.
#include <algorithm>

#include "count/plan/tuning.hpp"
#include "count/state/recorded_tasks.hpp"
#include "count/tables/phi_wheel.hpp"
#include "count/terms/count_parts.hpp"

namespace series::count {

template <CountedX X, SievedModulus M>
bool ordinaryLeaves(X x, const LeafTables<M>& tables, const ClassList& targets, TaskPool& pool,
                    SharedCountState& state) {
  const PhiWheel<M>& wheel = phiWheel<M>();
  const std::int64_t last = tables.muLpf.lastIndex();
  const std::size_t tasks = static_cast<std::size_t>(last / kOrdinaryLeavesPerTask + 1);
  const std::vector<double> weights(tasks, taskWeight(kOrdinaryLeavesPerTask));
  return runSummedTasks(
             "ordinary leaves", pool, weights, state, &CountState::ordinaryLeaves,
             [&](TaskWorker&, std::size_t task, SignedCounts& sum) {
               const std::int64_t begin = static_cast<std::int64_t>(task) * kOrdinaryLeavesPerTask;
               const std::int64_t end = std::min(last + 1, begin + kOrdinaryLeavesPerTask);
               for (std::int64_t i = begin; i < end; ++i) {
                 const std::int16_t muLpf = tables.muLpf[i];
                 if (muLpf == 0) continue;  // the table holds no n with a factor below 17
                 const std::uint64_t n = tables.muLpf.numberAt(i);
                 const X v = x / n;
                 const int nCls = M::classOf(n);
                 for (const int c : targets) {
                   const auto phi = static_cast<__int128>(wheel(v, M::kQuotient[c][nCls]));
                   sum[c] += muLpf > 0 ? phi : -phi;
                 }
               }
               return true;
             })
      .has_value();
}

#define PRIMECHECK_ORDINARY_LEAVES(X, M)                                             \
  template bool ordinaryLeaves(X, const LeafTables<M>&, const ClassList&, TaskPool&, \
                               SharedCountState&);
PRIMECHECK_FOR_COUNTS(PRIMECHECK_ORDINARY_LEAVES)
#undef PRIMECHECK_ORDINARY_LEAVES

}  // namespace series::count
