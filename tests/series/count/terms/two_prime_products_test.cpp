// P2, the two-prime products (terms/two_prime_products.cpp), against their definition for every
// modulus the count sieves by.
#include <gtest/gtest.h>

#include "../sieved_moduli.hpp"
#include "terms_by_definition.hpp"

namespace series::count::terms_test {
namespace {

template <typename M>
class TwoPrimeProducts : public testing::Test {};
TYPED_TEST_SUITE(TwoPrimeProducts, SievedModuli);

TYPED_TEST(TwoPrimeProducts, MatchTheirDefinition) {
  using M = TypeParam;
  // P2 has no split, so its definition is passed as it stands. At x = 1000003, y = 999 no prime
  // lies in (999, 1000], so every class expects 0.
  forEveryCase<M>(
      twoPrimeProductsByDefinition<M>, [](const SignedCounts& expected, auto x,
                                          const LeafTables<M>& tables, const ClassList& targets) {
        const CountState s = afterTerm([&](tasks::TaskPool& pool, SharedCountState& state) {
          return twoPrimeProducts(x, tables, targets, pool, state);
        });
        // The state's field is not compared directly: twoPrimeProductsOf forms the counts from it,
        // with the same tables and targets the term ran on.
        EXPECT_EQ(twoPrimeProductsOf(s.twoPrimeProducts, tables, targets),
                  onlyTargets(expected, targets));
      });
}

}  // namespace
}  // namespace series::count::terms_test
