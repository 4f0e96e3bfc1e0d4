// The other shares' side of a shared count (series/count_team.hpp): the request read, the
// share's tasks of every term run with this process's threads, its state sent back as it is.
#include <algorithm>

#include "count/plan/tuning.hpp"
#include "count/team/share_messages.hpp"
#include "count/terms/count_parts.hpp"
#include "tasks/task_pool.hpp"

namespace series {
namespace {

// countShare turns the request into an empty state marked with its share, and runShare,
// instantiated for the width of x, fills that state in place. A run that does not end yields an
// empty optional, so partial sums are not sent.
template <count::CountedX X>
bool runShare(X x, const count::CountRequest& request, unsigned threads, ProgressObserver* observer,
              count::SharedCountState& state) {
  threads = tasks::threadsOrEveryCore(threads);
  tasks::TaskPool pool(threads, observer);
  const count::ClassList targets(request.classes);
  const std::optional<count::LeafTables> tables =
      count::buildLeafTables(request.y, count::chooseZ(x, request.y), count::stopAsked(observer));
  // Empty tables short-circuit the &&, so they are not dereferenced and the share counts as not
  // ended.
  return tables && count::runTerms(x, *tables, targets, pool, state);
}

}  // namespace

std::optional<CountMessage> countShare(const CountMessage& message, unsigned share,
                                       unsigned threads, ProgressObserver* observer) {
  const count::CountRequest request = count::readRequest(message);
  // With 4 shares, 1, 2 and 3 pass; with 1 share every index is refused.
  if (share == 0 || share >= request.shares)
    throw std::invalid_argument("share " + std::to_string(share) + " of a count in " +
                                std::to_string(request.shares) + " shares");
  count::CountState fresh;
  fresh.x = request.x, fresh.y = request.y, fresh.classes = request.classes;
  // The plan's worker count comes from the request, not from this process's threads, since every
  // share must cut the same tasks.
  fresh.planWorkers = request.planWorkers;
  fresh.share = count::WorkShare{share, request.shares};
  count::SharedCountState state(std::move(fresh));
  // The flag decides, not the size of x; the cast keeps only the low 64 bits, so a request that is
  // not wide must have x below 2^64.
  const bool ended = request.wide ? runShare(request.x, request, threads, observer, state)
                                  : runShare(static_cast<std::uint64_t>(request.x), request,
                                             threads, observer, state);
  if (!ended) return std::nullopt;
  return count::shareMessage(state.snapshot());
}

}  // namespace series
