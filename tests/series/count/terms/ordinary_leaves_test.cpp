// S1, the ordinary leaves (terms/ordinary_leaves.cpp), against their definition for every modulus
// the count sieves by.
#include <gtest/gtest.h>

#include "../sieved_moduli.hpp"
#include "terms_by_definition.hpp"

namespace series::count::terms_test {
namespace {

template <typename M>
class OrdinaryLeaves : public testing::Test {};
TYPED_TEST_SUITE(OrdinaryLeaves, SievedModuli);

TYPED_TEST(OrdinaryLeaves, MatchTheirDefinition) {
  using M = TypeParam;
  forEveryCase<M>(
      ordinaryLeavesByDefinition<M>, [](const SignedCounts& expected, auto x,
                                        const LeafTables<M>& tables, const ClassList& targets) {
        const CountState s = afterTerm([&](tasks::TaskPool& pool, SharedCountState& state) {
          return ordinaryLeaves(x, tables, targets, pool, state);
        });
        EXPECT_EQ(s.ordinaryLeaves.sum, onlyTargets(expected, targets));
      });
}

}  // namespace
}  // namespace series::count::terms_test
