// Every value the powers-of-ten exercises can draw splits into a mantissa and
// an exponent whose exact product is the value's decimal text.
#include "sheets/decimal_values.h"
#include "toolkit/commune.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vx {
namespace {

// Canonical text of the exact decimal number digits x 10^shift, where digits
// may hold one ".": no leading zeros before the point, no trailing zeros after
// it, no trailing point.
std::string ShiftDecimal(const std::string& number, int shift) {
    std::string digits;
    int point = -1;
    for (const char c : number) {
        if (c == '.')
            point = static_cast<int>(digits.size());
        else
            digits += c;
    }
    if (point < 0)
        point = static_cast<int>(digits.size());
    point += shift;
    if (point <= 0) {
        digits.insert(0, static_cast<std::size_t>(1 - point), '0');
        point = 1;
    }
    if (point > static_cast<int>(digits.size()))
        digits.append(static_cast<std::size_t>(point) - digits.size(), '0');
    std::string whole = digits.substr(0, static_cast<std::size_t>(point));
    std::string frac = digits.substr(static_cast<std::size_t>(point));
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    while (!frac.empty() && frac.back() == '0')
        frac.pop_back();
    return frac.empty() ? whole : whole + "." + frac;
}

int SignificantDigits(const std::string& mantissa) {
    std::string d;
    for (const char c : mantissa)
        if (c != '.')
            d += c;
    d.erase(0, d.find_first_not_of('0'));
    return static_cast<int>(d.size());
}

TEST(SplitScientific, EveryDrawableValueSplitsExactly) {
    std::set<double> values;
    for (const DecimalCategory& category : kDecimalCategories) {
        for (int r = category.from; r <= category.to; ++r)
            values.insert(DecimalValue(category, r));
    }
    ASSERT_EQ(values.size(), 9759u);
    for (const double value : values) {
        const Scientific s = SplitScientific(value);
        const double m = std::stod(s.mantissa);
        ASSERT_GE(m, 1) << value;
        ASSERT_LT(m, 10) << value;
        ASSERT_LE(SignificantDigits(s.mantissa), 4) << s.mantissa;
        if (s.mantissa.find('.') != std::string::npos) {
            ASSERT_NE(s.mantissa.back(), '0') << s.mantissa;
        }
        ASSERT_EQ(ShiftDecimal(s.mantissa, std::stoi(s.exponent)),
                  ShiftDecimal(TrimmedFloatText(value), 0))
            << FloatToText(value);
    }
}

TEST(SplitScientific, ShiftHelperIsExact) {
    EXPECT_EQ(ShiftDecimal("3.5", 6), "3500000");
    EXPECT_EQ(ShiftDecimal("7", -4), "0.0007");
    EXPECT_EQ(ShiftDecimal("1", -12), "0.000000000001");
    EXPECT_EQ(ShiftDecimal("1.001", 4), "10010");
    EXPECT_EQ(ShiftDecimal("0.30", 0), "0.3");
}

} // namespace
} // namespace vx
