// Every value the powers-of-ten exercises can draw splits into a mantissa and
// an exponent whose exact product is the value's decimal text.
#include "sheets/decimal_values.h"
#include "toolkit/commune.h"

#include "sheet_test_support.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vx {
namespace {

using test_support::ShiftDecimal;

// Counts the digits left once the point and the leading zeros are gone. Trailing zeros count, so
// "1.001" gives 4 and "0.30" gives 2; text of zeros alone gives 0, as erase then takes everything.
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
    // The set keeps equal doubles once, so this counts distinct values over all categories; a
    // changed table can move it.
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
        // Both sides are decimal text: multiplying the mantissa by a power of ten in double could
        // round and blur the comparison.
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
