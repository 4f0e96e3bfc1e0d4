// firstLead against a walk of libprimesieve's primes that compares the two sets' counts after
// every prime; the chunked search again with chunks of a few numbers, so that leads fall in
// late waves and at chunk edges; the limit, a stop, and the sets it refuses.
#include "series/first_lead.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <primesieve.hpp>
#include <stdexcept>
#include <vector>

#include "race/first_lead_search.hpp"

namespace series {
namespace {

using Residues = std::vector<unsigned>;

ClassSet classes(const Residues& residues) {
  ClassSet set = 0;
  for (unsigned residue : residues) set |= classSetOf(*ResidueClass::ofResidue(residue));
  return set;
}

// The least prime p ≤ limit at which the leading set's primes outnumber the trailing set's, or
// 0, by counting every prime.
std::uint64_t walkedLead(const Residues& leading, const Residues& trailing, std::uint64_t limit) {
  std::int64_t difference = 0;
  primesieve::iterator it(0, limit);
  for (std::uint64_t p = it.next_prime(); p <= limit; p = it.next_prime()) {
    for (unsigned a : leading) difference += p % 18 == a;
    for (unsigned a : trailing) difference -= p % 18 == a;
    if (difference > 0) return p;
  }
  return 0;
}

struct RaceCase {
  Residues leading, trailing;
  std::uint64_t limit;
};

const std::vector<RaceCase> kCases = {
    {{1}, {5}, 100000},
    {{1}, {11}, 100000},
    {{1}, {17}, 100000},
    {{5}, {1}, 100},  // the first prime of the series decides
    {{17}, {11}, 100000},
    {{1, 13}, {5, 11}, 1000000},
    {{7, 13}, {5, 11}, 1000000},
    {{1, 7}, {5, 11}, 31237},  // the lead comes at the limit itself
    {{1, 7}, {5, 11}, 31236},  // and one below it does not
    // The squares against the non-squares hold no lead this far: many waves, all scanned.
    {{1, 7, 13}, {5, 11, 17}, 1000000000},
};

void expectFound(const LeadSearch& found, std::uint64_t walked) {
  if (walked == 0) {
    EXPECT_EQ(found.outcome, LeadSearch::Outcome::NotFound) << "found " << found.x;
  } else {
    EXPECT_EQ(found.outcome, LeadSearch::Outcome::Found);
    EXPECT_EQ(found.x, walked);
  }
}

TEST(FirstLead, AgreesWithAWalkOverEveryPrime) {
  for (const RaceCase& c : kCases) {
    const std::uint64_t walked = walkedLead(c.leading, c.trailing, c.limit);
    for (unsigned threads : {1u, 2u}) {
      SCOPED_TRACE(::testing::Message() << "limit " << c.limit << ", " << threads << " threads");
      expectFound(firstLead(classes(c.leading), classes(c.trailing), c.limit, threads), walked);
    }
  }
}

TEST(FirstLead, AnyChunkingFindsTheSameLead) {
  for (const RaceCase& c : kCases) {
    if (c.limit > 1000000) continue;
    const std::uint64_t walked = walkedLead(c.leading, c.trailing, c.limit);
    for (const race::LeadChunking chunking :
         {race::LeadChunking{1, 1, 1}, race::LeadChunking{7, 7, 3}, race::LeadChunking{64, 4096, 2},
          race::LeadChunking{1000, 1000, 1}}) {
      // Some ten thousand chunks at most: each costs an iterator's start.
      if ((walked != 0 ? walked : c.limit) / chunking.longest > 10000) continue;
      SCOPED_TRACE(::testing::Message() << "limit " << c.limit << ", chunks " << chunking.first
                                        << " .. " << chunking.longest);
      expectFound(race::searchFirstLead(RaceSides{18, c.leading, c.trailing}, 0, c.limit, 2,
                                        nullptr, chunking),
                  walked);
    }
  }
}

class StopAtOnce : public ProgressObserver {
 public:
  void progress(double) override {}
  bool stopRequested() override { return true; }
};

TEST(FirstLead, StopsWhenAsked) {
  StopAtOnce observer;
  const LeadSearch found =
      firstLead(classes({1, 7, 13}), classes({5, 11, 17}), 1000000000000ull, 2, &observer);
  EXPECT_EQ(found.outcome, LeadSearch::Outcome::Stopped);
}

TEST(FirstLead, RefusesEmptyOrOverlappingSets) {
  EXPECT_THROW(firstLead(0, classes({5}), 100), std::invalid_argument);
  EXPECT_THROW(firstLead(classes({1}), 0, 100), std::invalid_argument);
  EXPECT_THROW(firstLead(classes({1, 5}), classes({5, 7}), 100), std::invalid_argument);
  EXPECT_THROW(firstLead(classes({1}), ClassSet{1} << kResidueClassCount, 100),
               std::invalid_argument);
}

}  // namespace
}  // namespace series
