// Why an item of a sheet is wrong for its kind and level, by the tests' own
// arithmetic on its text (item_arithmetic.h); empty when it is right and
// within its level's bounds. One file a family of kinds.
#pragma once

#include "sheets/sheet.h"

#include <optional>
#include <set>
#include <string>

namespace vx::test_support {

// Elementary powers.
std::string CheckPuiss1Item(int level, const Item& item);
// Products of powers and prime factor decomposition.
std::string CheckFactorItem(Kind kind, int level, const Item& item);
// Powers of ten to decimals and back.
std::string CheckPowerOfTenItem(Kind kind, int level, const Item& item);
// Rules of calculation: the question and the answer worked out exactly, as
// fractions, for two sets of values of the letters a, b, x and y.
std::string CheckReglesItem(int level, const Item& item);

// What an item of the rules of calculation is, read from its text (nothing
// when it is wrong): its form ("product", "quotient", "power of a power",
// "product, one exponent", "quotient, one exponent", "two rules", "three
// rules"), its bases ("number", "letter", "negative"; "letters", "number and
// letter", "numbers") and what else it shows ("negative exponent", "zero
// exponent asked", "answer a⁰", "answer a¹").
struct ReglesTraits {
    std::string form;
    std::string bases;
    std::set<std::string> shows;
};
std::optional<ReglesTraits> ReglesTraitsOf(const Item& item);

// The check of an item of any exercise kind.
inline std::string CheckItem(Kind kind, int level, const Item& item) {
    switch (kind) {
    case Kind::Puiss1:
        return CheckPuiss1Item(level, item);
    case Kind::Puiss2:
    case Kind::Decomp:
        return CheckFactorItem(kind, level, item);
    case Kind::P10Nb:
    case Kind::NbP10:
        return CheckPowerOfTenItem(kind, level, item);
    case Kind::Regles:
        return CheckReglesItem(level, item);
    case Kind::Table:
        break;
    }
    return "no items expected";
}

} // namespace vx::test_support
