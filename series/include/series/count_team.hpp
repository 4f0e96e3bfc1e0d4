// CountTeam: processes that share the work of each prime count, the ranks of an MPI job say.
// The engine leads from share 0: it hands the other shares the count's request, runs its own
// share, collects theirs and folds them in share order. Moving the bytes between the processes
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
  // The number of shares, this process's own (share 0) included; 1 counts alone.
  virtual unsigned shares() const = 0;
  // Hands the request to shares 1 … shares() − 1, which start on it at once.
  virtual void start(const CountMessage& request) = 0;
  // Their partial counts of the request started last, in share order. Empty when the observer
  // asked to stop while waiting or another share was stopped; throws std::runtime_error when
  // another share failed. Either way the other shares are idle again when it returns.
  virtual std::optional<std::vector<CountMessage>> collect(ProgressObserver* observer) = 0;
  // Tells the other shares to drop the request started last and waits until they have: for a
  // count that ends on this side, by a stop or an error, before it collects.
  virtual void drop() noexcept = 0;
};

// The other shares' side: runs share `share` (1 … shares − 1) of the request on `threads`
// threads (0: one per core) and gives the partial count to send back to share 0. Empty when
// the observer asked to stop; throws std::invalid_argument for a request it cannot read.
std::optional<CountMessage> countShare(const CountMessage& request, unsigned share,
                                       unsigned threads, ProgressObserver* observer);

}  // namespace series
