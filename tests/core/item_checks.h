// Why an item of a sheet is wrong for its kind and level, by the tests' own
// arithmetic on its text (item_arithmetic.h); empty when it is right and
// within its level's bounds. One file a family of kinds.
#pragma once

#include "sheets/sheet.h"

#include <string>

namespace vx::test_support {

// Elementary powers.
std::string CheckPuiss1Item(int level, const Item& item);
// Products of powers and prime factor decomposition.
std::string CheckFactorItem(Kind kind, int level, const Item& item);
// Powers of ten to decimals and back.
std::string CheckPowerOfTenItem(Kind kind, int level, const Item& item);

} // namespace vx::test_support
