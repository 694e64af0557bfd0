/*
 * Checks the arithmetic and text helpers that the exercises build on: powers, primes, padding,
 * digit grouping and the conversion of real numbers to text. Most suites are tables of an input
 * and the exact text expected, run through one parameterized body, so a new case is a new row.
 * Primes and the 15-digit conversion are also compared with slower, independent calculations
 * written here. The last part works in two steps: one helper computes the expected digits from an
 * exact expansion, another brings FloatToText's output to the same form, and the test compares the
 * two over a large set of values.
 */
#include "toolkit/commune.h"

#include "tests/support/ci_skip.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace vx {
namespace {

// A negative exponent gives 1, as exponent 0 does, and 0 to the power 0 is 1 too. Callers get a
// number in all these cases, not an error.
TEST(IntPower, Examples) {
    EXPECT_EQ(IntPower(2, 10), 1024);
    EXPECT_EQ(IntPower(7, 0), 1);
    EXPECT_EQ(IntPower(0, 0), 1);
    EXPECT_EQ(IntPower(0, 3), 0);
    EXPECT_EQ(IntPower(5, -1), 1);
    EXPECT_EQ(IntPower(10, 9), 1000000000);
    EXPECT_EQ(IntPower(-3, 3), -27);
    // Wraps like 32-bit arithmetic instead of failing.
    EXPECT_EQ(IntPower(2, 31), INT32_MIN);
    // 2 to the power 31 leaves just the top bit set; one more doubling pushes it out of the 32
    // bits and leaves 0.
    EXPECT_EQ(IntPower(2, 32), 0);
}

TEST(IsPrime, AgreesWithTrialDivisionUpToTheLargestBound) {
    for (std::int32_t n = -5; n <= 9999; ++n) {
        bool prime = n >= 2;
        // Divides by all smaller numbers with no shortcut, so it shares no reasoning with the
        // function it checks. The loop stops at the first divisor: 9 leaves 1 by 2, then 0 by 3.
        // For 2 it does not run and prime stays true.
        for (std::int32_t d = 2; prime && d < n; ++d)
            prime = n % d != 0;
        ASSERT_EQ(IsPrime(n), prime) << n;
    }
}

TEST(IsPrime, EdgeCases) {
    EXPECT_FALSE(IsPrime(0));
    EXPECT_FALSE(IsPrime(1));
    EXPECT_FALSE(IsPrime(-7));
    EXPECT_TRUE(IsPrime(2));
    EXPECT_TRUE(IsPrime(9973));
    EXPECT_FALSE(IsPrime(9999));
    // The largest 32-bit signed value is itself prime, so no divisor ends the search early. A test
    // of d * d <= n kept in 32 bits would overflow at d = 46341, whose square is 2147488281.
    EXPECT_TRUE(IsPrime(2147483647));
    EXPECT_FALSE(IsPrime(2147483646));
}

struct PadCase {
    const char* text;
    int width;
    const char* left;
    const char* right;
};

class Padding : public ::testing::TestWithParam<PadCase> {};

// The width is a minimum: a text as long or longer comes back whole, and a width of zero or less
// adds nothing. "17" at width 7 gets five spaces, before or after.
TEST_P(Padding, NeverShortens) {
    const PadCase& c = GetParam();
    EXPECT_EQ(PadLeft(c.text, c.width), c.left);
    EXPECT_EQ(PadRight(c.text, c.width), c.right);
}

// In UTF-8 "é°" is four bytes but two characters, so width 4 must add two spaces; counting bytes
// would add none.
INSTANTIATE_TEST_SUITE_P(
    Cases, Padding,
    ::testing::Values(PadCase{"17", 7, "     17", "17     "}, PadCase{"ab", 4, "  ab", "ab  "},
                      PadCase{"12345678", 7, "12345678", "12345678"}, PadCase{"", 3, "   ", "   "},
                      PadCase{"abc", 0, "abc", "abc"}, PadCase{"abc", -4, "abc", "abc"},
                      // Widths count characters: "é" and "°" are one each.
                      PadCase{"é°", 4, "  é°", "é°  "}));

// Shared by the three grouping suites below, which differ in the function called.
struct GroupCase {
    const char* input;
    const char* output;
};

class GroupInt : public ::testing::TestWithParam<GroupCase> {};
// Whole parts are cut into threes from the units, so the short group comes first: seven digits
// give 1, 3 and 3. Three digits or fewer stay as they are.
TEST_P(GroupInt, FromTheRight) {
    EXPECT_EQ(GroupIntDigits(GetParam().input), GetParam().output);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupInt,
    ::testing::Values(GroupCase{"1234", "1 234"}, GroupCase{"123456", "123 456"},
                      GroupCase{"1234567", "1 234 567"}, GroupCase{"1000000", "1 000 000"},
                      GroupCase{"123", "123"}, GroupCase{"7", "7"}, GroupCase{"", ""}));

class GroupFrac : public ::testing::TestWithParam<GroupCase> {};
// Decimals are cut from the point outwards, so the short group comes last: "1234" gives "123 4"
// here and "1 234" as a whole part.
TEST_P(GroupFrac, FromTheLeft) {
    EXPECT_EQ(GroupFracDigits(GetParam().input), GetParam().output);
}
INSTANTIATE_TEST_SUITE_P(Cases, GroupFrac,
                         ::testing::Values(GroupCase{"1234", "123 4"},
                                           GroupCase{"123456", "123 456"},
                                           GroupCase{"1234567", "123 456 7"},
                                           GroupCase{"00001", "000 01"}, GroupCase{"12", "12"},
                                           GroupCase{"", ""}));

class Group : public ::testing::TestWithParam<GroupCase> {};
// The two rules meet at the point, which stays in place even when one side is empty, as in "1234."
// and ".5".
TEST_P(Group, BothSidesOfThePoint) {
    EXPECT_EQ(GroupDigits(GetParam().input), GetParam().output);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, Group,
    ::testing::Values(GroupCase{"1234567.1234567", "1 234 567.123 456 7"},
                      GroupCase{"12345.678", "12 345.678"}, GroupCase{"0.00001", "0.000 01"},
                      GroupCase{"1000", "1 000"}, GroupCase{"3.1415926535", "3.141 592 653 5"},
                      GroupCase{"100", "100"}, GroupCase{"1234.5678", "1 234.567 8"},
                      GroupCase{"1234.", "1 234."}, GroupCase{".5", ".5"},
                      GroupCase{"-1234", "-1 234"}, GroupCase{"-123", "- 123"}, GroupCase{"", ""}));

// An exponent of 1 is not written, since a bare number already means its first power; 0 has to be,
// because it changes the value.
TEST(ExponentText, OneIsEmpty) {
    EXPECT_EQ(ExponentText(1), "");
    EXPECT_EQ(ExponentText(2), "2");
    EXPECT_EQ(ExponentText(0), "0");
    EXPECT_EQ(ExponentText(-3), "-3");
}

struct FloatCase {
    double value;
    const char* text;
};

class FloatToTextCase : public ::testing::TestWithParam<FloatCase> {};
// The width is constant: one place for the sign, a space when there is no minus, 16 for the digit,
// point and 14 decimals, then E, its sign and four digits, 23 in all.
TEST_P(FloatToTextCase, Fixed23Characters) {
    const std::string text = FloatToText(GetParam().value);
    EXPECT_EQ(text, GetParam().text);
    EXPECT_EQ(text.size(), 23u);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, FloatToTextCase,
    ::testing::Values(
        FloatCase{1, " 1.00000000000000E+0000"}, FloatCase{1230, " 1.23000000000000E+0003"},
        FloatCase{0.05, " 5.00000000000000E-0002"}, FloatCase{0, " 0.00000000000000E+0000"},
        FloatCase{-2.5, "-2.50000000000000E+0000"}, FloatCase{1e16, " 1.00000000000000E+0016"},
        FloatCase{1e-12, " 1.00000000000000E-0012"},
        // 0.1 + 0.2 differs from 0.3 beyond the 15th digit only.
        FloatCase{0.1 + 0.2, " 3.00000000000000E-0001"},
        // A rounding that carries into the exponent.
        FloatCase{9.9999999999999999e5, " 1.00000000000000E+0006"},
        // Exact halves (16 digits, exact in a double) go away from zero.
        FloatCase{1234567890123455.0, " 1.23456789012346E+0015"},
        FloatCase{-1234567890123455.0, "-1.23456789012346E+0015"},
        FloatCase{1e300, " 1.00000000000000E+0300"}));

class TrimmedCase : public ::testing::TestWithParam<FloatCase> {};
// Rounds to 12 decimals, then drops trailing zeros and a bare point. So 0.0000000000004 becomes
// "0" while 0.0000000000006 rounds up to the last decimal. Zeros before the point stay: 100 is
// "100".
TEST_P(TrimmedCase, TwelveDecimalsTrimmed) {
    EXPECT_EQ(TrimmedFloatText(GetParam().value), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, TrimmedCase,
    ::testing::Values(FloatCase{1.5, "1.5"}, FloatCase{100, "100"}, FloatCase{0, "0"},
                      FloatCase{0.25, "0.25"}, FloatCase{2.0 / 3.0, "0.666666666667"},
                      FloatCase{0.1 + 0.2, "0.3"}, FloatCase{0.000000000001, "0.000000000001"},
                      FloatCase{0.0000000000004, "0"}, FloatCase{0.0000000000006, "0.000000000001"},
                      FloatCase{10, "10"}, FloatCase{100.5, "100.5"}, FloatCase{-1.25, "-1.25"},
                      FloatCase{1e16, "10000000000000000"},
                      // Digits past the 18th significant one are written as zeros (the double
                      // nearest this literal is 123456789012345683968).
                      FloatCase{123456789012345678901.0, "123456789012345684000"},
                      FloatCase{7.0 / 10000.0, "0.0007"}, FloatCase{2.999999999999999, "3"}));

TEST(RealConversions, IgnoreTheCLocale) {
    // A locale with a decimal comma must not change the texts.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because the text that setlocale returns may be overwritten by the calls that
    // follow.
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        VX_GTEST_NEEDS(
            "a locale with a decimal comma (the tests' build compiles fr_FR.UTF-8 with localedef "
            "from the locales package)");
    EXPECT_EQ(TrimmedFloatText(1.5), "1.5");
    EXPECT_EQ(FloatToText(1230), " 1.23000000000000E+0003");
    // The locale belongs to the whole process, so it is put back for the tests that run later.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

struct SplitCase {
    double value;
    const char* mantissa;
    const char* exponent;
};

class SplitCaseTest : public ::testing::TestWithParam<SplitCase> {};
// Both parts are compared as text, so scaling by ten must leave no trace of rounding: 9.99e-10 has
// to give exactly "9.99" and "-10".
TEST_P(SplitCaseTest, MantissaAndExponent) {
    const Scientific s = SplitScientific(GetParam().value);
    EXPECT_EQ(s.mantissa, GetParam().mantissa);
    EXPECT_EQ(s.exponent, GetParam().exponent);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCaseTest,
    ::testing::Values(SplitCase{1, "1", "0"}, SplitCase{9.99, "9.99", "0"}, SplitCase{10, "1", "1"},
                      SplitCase{0.5, "5", "-1"}, SplitCase{12345, "1.2345", "4"},
                      SplitCase{1e16, "1", "16"}, SplitCase{0.000000000001, "1", "-12"},
                      SplitCase{0.0003, "3", "-4"}, SplitCase{0.001, "1", "-3"},
                      SplitCase{9.99e-10, "9.99", "-10"}, SplitCase{3500000, "3.5", "6"},
                      // Values the loops cannot scale come back as they are.
                      SplitCase{0, "0", "0"}, SplitCase{-2, "-2", "0"}));

} // namespace
} // namespace vx

namespace vx {
namespace {

// The 15 significant digits of FloatToText, worked out from the full exact
// expansion, for values whose quick expansion could mislead: ties and
// near-ties at the 15th digit, and random bit patterns.
std::string ReferenceDigits(double x) {
    // With 800 decimals the longest result is about 807 characters. No double needs more than 767
    // significant digits, so the expansion is exact, not rounded.
    char buf[1200];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 800);
    std::string text(buf, res.ptr);
    std::string digits;
    for (const char c : text.substr(0, text.find('e')))
        if (c != '.')
            digits += c;
    int exp10 = std::stoi(text.substr(text.find('e') + 1));
    // The digits are exact, so the sixteenth alone settles the rounding: 5 or more goes up, and an
    // exact half therefore goes away from zero.
    const bool up = digits[15] >= '5';
    digits.resize(15);
    if (up) {
        // Carries the 1 leftwards: trailing nines turn to zeros and the digit before them grows,
        // so 199 at the end becomes 200.
        int i = 14;
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9')
            digits[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) {
            // All 15 digits were nines and are now zeros. The number is the next power of ten: a 1
            // in front, still 15 digits, and the exponent one higher.
            digits = "1" + digits.substr(0, 14);
            ++exp10;
        } else {
            ++digits[static_cast<std::size_t>(i)];
        }
    }
    return digits + "e" + std::to_string(exp10);
}

// Relies on the fixed layout: the sign at 0, the digits and point from 1 to 16, E at 17, the
// exponent from 18. Reading "+0003" as a number gives 3, so both sides write the exponent alike.
std::string DigitsOf(const std::string& floatText) {
    std::string digits;
    for (const char c : floatText.substr(1, 16))
        if (c != '.')
            digits += c;
    return digits + "e" + std::to_string(std::stoi(floatText.substr(18)));
}

TEST(FloatToText, AgreesWithTheFullExpansion) {
    // A fixed seed gives the same values on each run, so a failure can be reproduced.
    std::mt19937_64 engine(99);
    std::vector<double> values;
    for (int i = 0; i < 20000; ++i) {
        double v;
        // The mask clears the sign and the lowest bit of the exponent. The exponent field can then
        // reach 2046 but not 2047, which is kept for infinity and NaN.
        const std::uint64_t bits = engine() & 0x7FEFFFFFFFFFFFFFULL; // finite, positive
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
        // Exact ties at the 16th digit: integers of 16 digits ending in 5.
        values.push_back(
            static_cast<double>(1000000000000000 + (engine() % 900000000000000) * 10 + 5));
        // Values a hair either side of a tie.
        const double tie = static_cast<double>(1000000000000005 + (engine() % 1000) * 10);
        // Near 10 to the 15 doubles are 0.125 apart, so below 1000000000000005 comes
        // 1000000000000004.875. Its sixteenth digit is 4 and it must round down, but a first
        // rounding to 16 digits would make it 5 and send it up.
        values.push_back(std::nextafter(tie, 0.0));
        values.push_back(std::nextafter(tie, 1e300));
    }
    for (const double v : values) {
        if (v == 0)
            continue;
        ASSERT_EQ(DigitsOf(FloatToText(v)), ReferenceDigits(v)) << v;
    }
}

} // namespace
} // namespace vx
