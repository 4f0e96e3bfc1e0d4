// S2's easy leaves (terms/easy_leaves.cpp, terms/window_leaves.cpp beyond y), against their
// definition for every modulus the count sieves by.
#include <gtest/gtest.h>

#include "../sieved_moduli.hpp"
#include "terms_by_definition.hpp"

namespace series::count::terms_test {
namespace {

template <typename M>
class EasyLeaves : public testing::Test {};
TYPED_TEST_SUITE(EasyLeaves, SievedModuli);

TYPED_TEST(EasyLeaves, MatchTheirDefinition) {
  using M = TypeParam;
  forEveryCase<M>([](const TermCase& c) { return specialLeavesByDefinition<M>(c).easy; },
                  [](const SignedCounts& expected, auto x, const LeafTables<M>& tables,
                     const ClassList& targets) {
                    const CountState s =
                        afterTerm([&](tasks::TaskPool& pool, SharedCountState& state) {
                          return easyLeaves(x, tables, targets, pool, state);
                        });
                    EXPECT_EQ(s.easyLeaves.sum, onlyTargets(expected, targets));
                  });
}

}  // namespace
}  // namespace series::count::terms_test
