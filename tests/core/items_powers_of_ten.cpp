// Powers of ten to decimal numbers and back: each item one form of a value
// and the other.
#include "tests/core/item_arithmetic.h"
#include "tests/core/item_checks.h"

namespace vx::test_support {

namespace {

// What a level allows: significant digits, the exponent of the scientific
// form, negative values, and in Puiss10 -> Nb mantissas outside 1 to 10.
struct Bounds {
    int fewestDigits;
    int mostDigits;
    int lowest;
    int highest;
    bool negatives;
    bool otherForms;
};

// Facile or Approfondi; the standard level has its checks of its own below.
Bounds BoundsOf(int level) {
    if (level == kLevelEasy)
        return {1, 1, -3, 6, false, false};
    return {3, 4, -12, 16, true, true};
}

// 1 <= |m| < 10: one digit before the point, not 0.
bool IsScientificMantissa(const Decimal& m) {
    return !m.IsZero() && m.Significant() + m.exponent == 1;
}

// The power of ten of the first significant digit.
int ScientificExponent(const Decimal& d) {
    return d.exponent + d.Significant() - 1;
}

// The mantissa and written exponent of "m × 10ᵉ", "m × 10" or "10ᵉ" (the
// mantissa then 1).
struct PowerForm {
    Decimal mantissa = Decimal::Of(1);
    bool mantissaWritten = false;
    int exponent = 0;
    bool exponentWritten = false;
};

std::optional<PowerForm> ReadPowerForm(std::u32string_view text) {
    const std::vector<std::u32string> parts = Factors(text);
    if (parts.empty() || parts.size() > 2)
        return std::nullopt;
    PowerForm form;
    if (parts.size() == 2) {
        const auto m = ParseDecimal(parts[0]);
        if (!m)
            return std::nullopt;
        form.mantissa = *m;
        form.mantissaWritten = true;
    }
    const auto power = ParsePower(parts.back());
    if (!power || power->base != U"10" || (!form.mantissaWritten && !power->hasExponent))
        return std::nullopt;
    form.exponent = power->exponent;
    form.exponentWritten = power->hasExponent;
    return form;
}

// Why the power form is not one the level writes for a value, or empty.
std::string CheckPowerForm(const PowerForm& form, const Bounds& bounds, bool mayBeOther) {
    if (form.mantissaWritten && form.mantissa == Decimal::Of(1))
        return "a mantissa of 1 written";
    if (form.exponentWritten && form.exponent == 1 && form.mantissaWritten)
        return "10¹ after a mantissa";
    if (form.exponent < bounds.lowest || form.exponent > bounds.highest)
        return "written exponent out of bounds";
    if (IsScientificMantissa(form.mantissa))
        return {};
    if (!mayBeOther)
        return "mantissa not from 1 to 10";
    // The point moved at most three places left, and right no further than
    // the last digit: 0,001234 to 1234.
    if (ScientificExponent(form.mantissa) < -3 || form.mantissa.exponent > 0)
        return "mantissa too far from 1 to 10";
    return {};
}

// The level's own checks of Facile and Approfondi.
std::string CheckLevelItem(Kind kind, int level, const Item& item) {
    const bool toNumber = kind == Kind::P10Nb;
    const Bounds bounds = BoundsOf(level);
    const std::u32string power = CodePoints(toNumber ? item.q : item.a);
    const std::u32string decimal = CodePoints(toNumber ? item.a : item.q);
    const auto form = ReadPowerForm(power);
    const auto value = ParseDecimal(decimal);
    if (!form || !value || value->IsZero())
        return "unreadable";
    if (GroupedDecimalText(*value, decimal.find(U',') != std::u32string::npos) != decimal)
        return "decimal not written as usual";
    if (form->mantissa.TimesPowerOfTen(form->exponent) != *value)
        return "wrong value";
    if (value->Significant() < bounds.fewestDigits || value->Significant() > bounds.mostDigits)
        return "significant digits out of bounds";
    const int exponent = ScientificExponent(*value);
    if (exponent < bounds.lowest || exponent > bounds.highest)
        return "exponent out of bounds";
    if (value->negative && !bounds.negatives)
        return "negative";
    return CheckPowerForm(*form, bounds, toNumber && bounds.otherForms);
}

} // namespace

std::string CheckPowerOfTenItem(Kind kind, int level, const Item& item) {
    if (level != kLevelStandard)
        return CheckLevelItem(kind, level, item);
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
