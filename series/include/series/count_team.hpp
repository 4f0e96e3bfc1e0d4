// CountTeam: processes that share the work of each prime count, the ranks of an MPI job say;
// member k counts slice k of it (count/state/work_slice.hpp). The engine leads as member 0: it
// hands the other members the count's request, counts its own slice, collects theirs and folds
// them in member order. Moving the bytes between the processes
// is the caller's part; to it the requests and partial counts are opaque.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "series/progress_observer.hpp"

namespace series {

using CountMessage = std::vector<std::uint8_t>;

class CountTeam {
 public:
  virtual ~CountTeam() = default;
  // The number of members, this process (member 0) included; 1 counts alone.
  virtual unsigned members() const = 0;
  // Hands the request to members 1 … members() − 1, which start on it at once.
  virtual void start(const CountMessage& request) = 0;
  // Their partial counts of the request started last, in member order. Empty when the observer
  // asked to stop while waiting or another member was stopped; throws std::runtime_error when
  // another member failed. Either way the other members are idle again when it returns.
  virtual std::optional<std::vector<CountMessage>> collect(ProgressObserver* observer) = 0;
  // Tells the other members to drop the request started last and waits until they have: for a
  // count that ends on this side, by a stop or an error, before it collects.
  virtual void drop() noexcept = 0;
};

// The other members' side: counts slice `slice` (1 … members − 1) of the request on `threads`
// threads (0: one per core) and gives the partial count to send back to member 0. Empty when
// the observer asked to stop; throws std::invalid_argument for a request it cannot read.
std::optional<CountMessage> countSlice(const CountMessage& request, unsigned slice,
                                       unsigned threads, ProgressObserver* observer);

}  // namespace series
