// The terms' definitions themselves (terms_by_definition.hpp) add up to the primes above 3, with
// π(y; c) − [c = 1] from the count's table, for every modulus the count sieves by: the oracle of
// each term's test is checked against libprimecount's π(x) before it is trusted.
#include <gtest/gtest.h>

#include <primecount.hpp>

#include "../sieved_moduli.hpp"
#include "terms_by_definition.hpp"

namespace series::count::terms_test {
namespace {

template <typename M>
class TermDefinitions : public testing::Test {};
TYPED_TEST_SUITE(TermDefinitions, SievedModuli);

TYPED_TEST(TermDefinitions, AddUpToThePrimesAboveThree) {
  using M = TypeParam;
  for (const TermCase& c : kTermCases) {
    SCOPED_TRACE(testing::Message() << "x = " << c.x << ", y = " << c.y << ", z = " << c.z);
    const SignedCounts ordinary = ordinaryLeavesByDefinition<M>(c);
    const SpecialLeaves special = specialLeavesByDefinition<M>(c);
    const SignedCounts twoPrimeProducts = twoPrimeProductsByDefinition<M>(c);
    const LeafTables<M> tables = buildLeafTables<M>(c.y, c.z);
    __int128 sum = 0;
    for (int cls = 0; cls < M::kClasses; ++cls)
      sum += ordinary[cls] + special.easy[cls] + special.sieved[cls] + tables.pi.count(c.y, cls) -
             (cls == 0 ? 1 : 0) - twoPrimeProducts[cls];
    EXPECT_EQ(sum, primecount::pi(static_cast<std::int64_t>(c.x)) - 2);
  }
}

}  // namespace
}  // namespace series::count::terms_test
