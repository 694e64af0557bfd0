// Powers of ten to decimal numbers and back: each item one form of a value
// and the other.
#include "tests/core/item_arithmetic.h"
#include "tests/core/item_checks.h"

namespace vx::test_support {

std::string CheckPowerOfTenItem(Kind kind, int level, const Item& item) {
    if (level != kLevelStandard)
        return "no check for this level";
    const bool toNumber = kind == Kind::P10Nb;
    const auto q = CodePoints(item.q);
    const auto a = CodePoints(item.a);
    const auto shown = toNumber ? ParseScientific(q) : ParseDecimal(q);
    const auto answer = toNumber ? ParseDecimal(a) : ParseScientific(a);
    if (!shown || !answer)
        return "unreadable";
    if (*shown != *answer)
        return "wrong value";
    if (!toNumber) {
        // The answer in scientific form: one digit before the comma.
        const std::vector<std::u32string> parts = Factors(a);
        if (parts.size() == 2) {
            const auto m = ParseDecimal(parts[0]);
            if (!m || m->Significant() + m->exponent != 1 || *m == Decimal::Of(1))
                return "mantissa not from 1 to 10";
        }
    }
    return {};
}

} // namespace vx::test_support
