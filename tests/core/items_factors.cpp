// Products of powers (a product and its value) and decomposition (a number
// and its prime factors).
#include "tests/core/item_arithmetic.h"
#include "tests/core/item_checks.h"

namespace vx::test_support {

std::string CheckFactorItem(Kind kind, int level, const Item& item) {
    if (level != kLevelStandard)
        return "no check for this level";
    if (kind == Kind::Puiss2) {
        const auto product = ParseProduct(item.q);
        const auto answer = ParseDecimal(CodePoints(item.a));
        if (!product || product->factors.back().first > 13)
            return "question is not a product of powers of primes up to 13";
        if (!answer || *answer != Decimal::Of(product->value))
            return "wrong value";
        if (product->value < 501 || product->value > 999'998)
            return "value out of bounds";
        return {};
    }
    const auto number = ParseDecimal(CodePoints(item.q));
    const auto product = ParseProduct(item.a);
    if (!number || !number->Whole())
        return "question is not a whole number";
    if (!product || product->value != *number->Whole())
        return "wrong decomposition";
    if (product->factors.back().first > 13 || product->value < 100 || product->value > 9998)
        return "out of bounds";
    return {};
}

} // namespace vx::test_support
