// The moduli the count sieves by, for the typed tests that run once for each.
#pragma once

#include <gtest/gtest.h>

#include "count/tables/residue_classes.hpp"

namespace series::count {

using SievedModuli =
    testing::Types<ClassModulus<6>, ClassModulus<12>, ClassModulus<18>, ClassModulus<24>>;

}  // namespace series::count
