// Elementary powers: each item a power and its value.
#include "tests/core/item_arithmetic.h"
#include "tests/core/item_checks.h"

namespace vx::test_support {

std::string CheckPuiss1Item(int level, const Item& item) {
    if (level != kLevelStandard)
        return "no check for this level";
    const auto power = ParsePower(CodePoints(item.q));
    const auto base = power ? ParseDecimal(power->base) : std::nullopt;
    if (!power || !power->hasExponent || !base || !base->Whole() || *base->Whole() < 0)
        return "question is not a power";
    const auto value = Power(*base->Whole(), power->exponent);
    const auto answer = ParseDecimal(CodePoints(item.a));
    if (!value || !answer || *answer != Decimal::Of(*value))
        return "wrong value";
    return {};
}

} // namespace vx::test_support
