// The other members' side of a shared count (series/count_team.hpp): the request read, the
// slice's tasks of every term run with this process's threads, its state sent back as it is.
#include <algorithm>

#include "count/plan/tuning.hpp"
#include "count/team/team_messages.hpp"
#include "count/terms/count_parts.hpp"
#include "tasks/task_pool.hpp"

namespace series {
namespace {

template <count::CountedX X>
bool runSlice(X x, const count::CountRequest& request, unsigned threads, ProgressObserver* observer,
              count::SharedCountState& state) {
  threads = tasks::threadsOrEveryCore(threads);
  tasks::TaskPool pool(threads, observer);
  const count::ClassList targets(request.classes);
  // A shared count is of the classes mod 18 (team_messages.hpp).
  const std::optional<count::LeafTables<count::Mod18>> tables =
      count::buildLeafTables<count::Mod18>(request.y, count::chooseZ(x, request.y),
                                           count::stopAsked(observer));
  return tables && count::runTerms(x, *tables, targets, pool, state);
}

}  // namespace

std::optional<CountMessage> countSlice(const CountMessage& message, unsigned slice,
                                       unsigned threads, ProgressObserver* observer) {
  const count::CountRequest request = count::readRequest(message);
  if (slice == 0 || slice >= request.slices)
    throw std::invalid_argument("share " + std::to_string(slice) + " of a count in " +
                                std::to_string(request.slices) + " shares");
  count::CountState fresh;
  fresh.x = request.x, fresh.y = request.y, fresh.classes = request.classes;
  fresh.planWorkers = request.planWorkers;
  fresh.slice = count::WorkSlice{slice, request.slices};
  count::SharedCountState state(std::move(fresh));
  const bool ended = request.wide ? runSlice(request.x, request, threads, observer, state)
                                  : runSlice(static_cast<std::uint64_t>(request.x), request,
                                             threads, observer, state);
  if (!ended) return std::nullopt;
  return count::sliceMessage(state.snapshot());
}

}  // namespace series
