// The moduli the count sieves by, for the typed tests that run once for each: made from the
// count's own list, so that a modulus added there is tested at once.
#pragma once

#include <gtest/gtest.h>

#include <iterator>
#include <utility>

#include "count/tables/residue_classes.hpp"

namespace series::count {

template <std::size_t... I>
auto sievedModulusTypes(std::index_sequence<I...>)
    -> testing::Types<ClassModulus<kSievedModuli[I]>...>;

using SievedModuli =
    decltype(sievedModulusTypes(std::make_index_sequence<std::size(kSievedModuli)>{}));

}  // namespace series::count
