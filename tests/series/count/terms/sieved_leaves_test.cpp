// S2's sieved (hard) leaves (terms/sieved_leaves.cpp), against their definition for every modulus
// the count sieves by.
#include <gtest/gtest.h>

#include "../sieved_moduli.hpp"
#include "terms_by_definition.hpp"

namespace series::count::terms_test {
namespace {

template <typename M>
class SievedLeaves : public testing::Test {};
TYPED_TEST_SUITE(SievedLeaves, SievedModuli);

TYPED_TEST(SievedLeaves, MatchTheirDefinition) {
  using M = TypeParam;
  // The definition yields both halves of S2 and only the sieved half is kept here, so a leaf that
  // the term assigns to the other half shifts the sum. For x = 1000003 and y = z = 101, the leaf
  // 97·17 has v = 606 ≥ 17², so it counts as sieved.
  forEveryCase<M>([](const TermCase& c) { return specialLeavesByDefinition<M>(c).sieved; },
                  [](const SignedCounts& expected, auto x, const LeafTables<M>& tables,
                     const ClassList& targets) {
                    const CountState s =
                        afterTerm([&](tasks::TaskPool& pool, SharedCountState& state) {
                          return sievedLeaves(x, tables, targets, pool, state);
                        });
                    // Classes outside targets must still be 0.
                    EXPECT_EQ(s.sievedLeaves.total, onlyTargets(expected, targets));
                  });
}

}  // namespace
}  // namespace series::count::terms_test
