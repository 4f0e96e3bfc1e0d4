// The first-lead search with its chunking open to choice: firstLead uses the tuned one, tests
// sweep it (chunks of a few numbers put a lead in the hundredth wave).
#pragma once

#include "race/race_tuning.hpp"
#include "series/first_lead.hpp"

namespace series::race {

LeadSearch searchFirstLead(const RaceSides& sides, std::uint64_t from, std::uint64_t limit,
                           unsigned threads, ProgressObserver* observer,
                           const LeadChunking& chunking);

}  // namespace series::race
