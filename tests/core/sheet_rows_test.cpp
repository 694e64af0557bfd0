// Rows of each exercise kind built from given items, the two forms of the
// powers-of-ten values, and the pools of items that the drawing tables allow.
#include "sheets/decimal_values.h"
#include "sheets/frame.h"
#include "sheets/rows.h"
#include "toolkit/commune.h"

#include "sheet_test_support.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vx {
namespace {

using test_support::Blanks;
using test_support::PowerOfTenAsDecimal;
using test_support::WithoutBlanks;

// The first of three questions, one empty line after each, separators of 12.
Sheet FirstOfThree(const std::string& question, const std::string& correction) {
    SheetSettings settings;
    settings.questions = 3;
    // Spacing affects the question alone: the expected texts below have a second line break before
    // its dashes and a single one in the correction.
    settings.spacing = 1;
    settings.separator = 12;
    Sheet sheet;
    AppendRow(sheet, 1, {question, correction, {}}, settings);
    return sheet;
}

TEST(Puiss1Rows, WorkedExample) {
    const std::array<Power, 4> powers = {{{7, 4}, {35, 2}, {10, 6}, {250, 3}}};
    // Each cell is padded to 52 characters with its tags counted: the text for 7 to the 4th takes
    // 16, so 36 blanks follow, while that for 250 cubed takes 18 and gets 34. The last cell is
    // padded too.
    EXPECT_EQ(NumberedRow(3, Puiss1QuestionBody(powers)),
              "3°) 7<sup>4</sup> = " + Blanks(36) + "35<sup>2</sup> = " + Blanks(35) +
                  "10<sup>6</sup> = " + Blanks(35) + "250<sup>3</sup> = " + Blanks(34) + "<br>");
    // Correction cells are 67 wide, colour tags included: the first takes 40 characters and gets
    // 27 blanks.
    EXPECT_EQ(NumberedRow(3, Puiss1CorrectionBody(powers)),
              "3°) 7<sup>4</sup> = <cf=jaune>2 401<cf=auto>" + Blanks(27) +
                  "35<sup>2</sup> = <cf=jaune>1 225<cf=auto>" + Blanks(26) +
                  "10<sup>6</sup> = <cf=jaune>1 000 000<cf=auto>" + Blanks(22) +
                  "250<sup>3</sup> = <cf=jaune>15 625 000<cf=auto>" + Blanks(20) + "<br>");
    // A key is the digits of the base followed directly by those of the exponent.
    EXPECT_EQ(PowerKey(powers[0]), "74");
    EXPECT_EQ(PowerKey(powers[1]), "352");
    EXPECT_EQ(PowerKey(powers[2]), "106");
    EXPECT_EQ(PowerKey(powers[3]), "2503");
}

TEST(Puiss1Rows, SpecialCasesAndGrouping) {
    const std::string row = Puiss1CorrectionBody({{{0, 5}, {460, 0}, {10, 9}, {10, 2}}});
    // Searching for the text of a cell keeps its padding out of this test.
    EXPECT_NE(row.find("0<sup>5</sup> = <cf=jaune>0<cf=auto>"), std::string::npos);
    EXPECT_NE(row.find("460<sup>0</sup> = <cf=jaune>1<cf=auto>"), std::string::npos);
    EXPECT_NE(row.find("10<sup>9</sup> = <cf=jaune>1 000 000 000<cf=auto>"), std::string::npos);
    EXPECT_NE(row.find("10<sup>2</sup> = <cf=jaune>100<cf=auto>"), std::string::npos);
    // Two powers may share a key; the later one is then refused.
    EXPECT_EQ(PowerKey({2, 11}), PowerKey({21, 1}));
    // With nothing between base and exponent, both sides read 310, just as the pair above reads
    // 211.
    EXPECT_EQ(PowerKey({3, 10}), PowerKey({31, 0}));
}

TEST(Puiss2Rows, WorkedExample) {
    // The six places hold the exponents of 2, 3, 5, 7, 11 and 13, so this is 4 x 3 x 7 x 13 = 1092
    // and the next is 8 x 5 x 49 = 1960.
    const Exponents left = {2, 1, 0, 1, 0, 1};
    const Exponents right = {3, 0, 1, 2, 0, 0};
    EXPECT_EQ(FactorValue(left), 1092);
    EXPECT_EQ(FactorValue(right), 1960);
    // A prime with exponent 0 is left out, and an exponent of 1 keeps its tags but leaves them
    // empty.
    EXPECT_EQ(FactorText(left), "2<sup>2</sup> x 3<sup></sup> x 7<sup></sup> x 13<sup></sup>");
    EXPECT_EQ(FactorText(right), "2<sup>3</sup> x 5<sup></sup> x 7<sup>2</sup>");
    EXPECT_EQ(NumberedRow(5, Puiss2QuestionBody(left, right)),
              "5°) 2<sup>2</sup> x 3<sup></sup> x 7<sup></sup> x 13<sup></sup> =<tab><tab>"
              "2<sup>3</sup> x 5<sup></sup> x 7<sup>2</sup> =<br>");
    // The correction has a blank after each equals sign, before the colour tag; the question goes
    // straight from the sign to the tabs or the line break.
    EXPECT_EQ(NumberedRow(5, Puiss2CorrectionBody(left, right)),
              "5°) 2<sup>2</sup> x 3<sup></sup> x 7<sup></sup> x 13<sup></sup> = "
              "<cf=jaune>1 092<cf=auto><tab><tab>2<sup>3</sup> x 5<sup></sup> x 7<sup>2</sup> = "
              "<cf=jaune>1 960<cf=auto><br>");
}

TEST(Puiss2Rows, ProductWithoutTwoStartsWithItsFirstPrime) {
    const Exponents noTwo = {0, 1, 2, 0, 1, 0};
    EXPECT_EQ(FactorText(noTwo), "3<sup></sup> x 5<sup>2</sup> x 11<sup></sup>");
    EXPECT_EQ(FactorValue(noTwo), 825);
    const std::string row = Puiss2CorrectionBody(noTwo, noTwo);
    // Searching backwards from position 0 can match only at the start, so this proves that no
    // separator or missing factor precedes the 3.
    EXPECT_EQ(row.rfind("3<sup></sup> x 5<sup>2</sup> x 11<sup></sup> = <cf=jaune>825<cf=auto>", 0),
              0u);
    EXPECT_EQ(FactorText({0, 0, 0, 0, 0, 1}), "13<sup></sup>");
}

TEST(DecompRows, WorkedExample) {
    // The products are 8 x 9 x 5 = 360 and 3 x 25 x 7 x 11 = 5775; here the question shows the
    // value and the correction its factors.
    const Exponents left = {3, 2, 1, 0, 0, 0};
    const Exponents right = {0, 1, 2, 1, 1, 0};
    const Sheet sheet =
        FirstOfThree(DecompQuestionBody(left, right), DecompCorrectionBody(left, right));
    EXPECT_EQ(sheet.question, "1°) 360 =<tab><tab>5 775 =<br><br>------------<br>");
    EXPECT_EQ(sheet.correction,
              "1°) 360 = <cf=jaune> 2<sup>3</sup> x 3<sup>2</sup> x 5<sup></sup> <cf=auto>"
              "<tab><tab>5 775 = <cf=jaune> 3<sup></sup> x 5<sup>2</sup> x 7<sup></sup> x "
              "11<sup></sup> <cf=auto><br>------------<br>");
}

// The worked example of both powers-of-ten kinds: 3 500 000 (35 x 10^5) and
// 0.0007 (7 / 10^4), as drawn.
const double kLeft = DecimalValue(kDecimalCategories[3], 35);
// The indexes are positions in kDecimalCategories, so reordering that table changes these two
// values and the cases of BothForms.
const double kRight = DecimalValue(kDecimalCategories[14], 7);

TEST(PowersOfTenRows, WorkedExamplePowersToDecimals) {
    const Sheet sheet =
        FirstOfThree(P10NbQuestionBody(kLeft, kRight), P10NbCorrectionBody(kLeft, kRight));
    EXPECT_EQ(
        sheet.question,
        "1°) 3.5 x 10<sup>6</sup> = <tab><tab>7 x 10<sup>-4</sup> = <br><br>------------<br>");
    // The left half is 53 characters with its tags, and 58 blanks bring it to 111. The opposite
    // exercise has the same pieces in another order, hence the same padding.
    EXPECT_EQ(sheet.correction, "1°) 3.5 x 10<sup>6</sup> = <cf=jaune> 3 500 000 <cf=auto>" +
                                    Blanks(58) +
                                    "7 x 10<sup>-4</sup> = <cf=jaune> 0.000 7 <cf=auto><br>"
                                    "------------<br>");
}

TEST(PowersOfTenRows, WorkedExampleDecimalsToPowers) {
    const Sheet sheet =
        FirstOfThree(NbP10QuestionBody(kLeft, kRight), NbP10CorrectionBody(kLeft, kRight));
    EXPECT_EQ(sheet.question, "1°) 3 500 000 = <tab><tab>0.000 7 = <br><br>------------<br>");
    EXPECT_EQ(sheet.correction, "1°) 3 500 000 = <cf=jaune> 3.5 x 10<sup>6</sup> <cf=auto>" +
                                    Blanks(58) +
                                    "0.000 7 = <cf=jaune> 7 x 10<sup>-4</sup> <cf=auto><br>"
                                    "------------<br>");
}

TEST(PowersOfTenRows, BothForms) {
    struct Case {
        int category;
        int r;
        const char* power;
        const char* decimal;
    };
    // The category sets the scale and r the digits: category 3 turns 35 into 3 500 000, category
    // 18 turns 999 into 999 / 10^12. A mantissa of 1 is dropped and an exponent of 1 is not
    // written, so 20 gives "2 x 10" and 1 000 gives a bare power.
    const Case cases[] = {
        {3, 35, "3.5 x 10<sup>6</sup>", "3 500 000"},
        {0, 47, "4.7 x 10", "47"},
        {1, 2, "2 x 10", "20"},
        {0, 1000, "10<sup>3</sup>", "1 000"},
        {2, 1, "10<sup>2</sup>", "100"},
        {1, 1001, "1.001 x 10<sup>4</sup>", "10 010"},
        {11, 100, "10<sup>16</sup>", "10 000 000 000 000 000"},
        {12, 1, "10<sup>-1</sup>", "0.1"},
        {12, 3, "3 x 10<sup>-1</sup>", "0.3"},
        {13, 7, "7 x 10<sup>-2</sup>", "0.07"},
        {14, 7, "7 x 10<sup>-4</sup>", "0.000 7"},
        {18, 999, "9.99 x 10<sup>-10</sup>", "0.000 000 000 999"},
        {20, 1, "10<sup>-12</sup>", "0.000 000 000 001"},
    };
    for (const Case& c : cases) {
        const double value = DecimalValue(kDecimalCategories[c.category], c.r);
        EXPECT_EQ(PowerOfTenText(value), c.power) << c.category << " " << c.r;
        EXPECT_EQ(DecimalFormText(value), c.decimal) << c.category << " " << c.r;
    }
}

// For every value that can be drawn the two forms name the same number, and
// the left half of a correction row always fits its width of 111.
TEST(PowersOfTenRows, EveryValueFormsAgreeAndFits) {
    for (const DecimalCategory& category : kDecimalCategories) {
        for (int r = category.from; r <= category.to; ++r) {
            const double value = DecimalValue(category, r);
            const std::string power = PowerOfTenText(value);
            const std::string decimal = DecimalFormText(value);
            // ASSERT ends the test at the first bad value, which keeps a general fault from being
            // reported for each value in the table.
            ASSERT_FALSE(power.starts_with("1 x ")) << power;
            ASSERT_EQ(power.find("<sup>1</sup>"), std::string::npos) << power;
            ASSERT_EQ(power.find("<sup>0</sup>"), std::string::npos) << power;
            // The power is read back by moving the decimal point in its text, so no floating-point
            // rounding can blur the comparison: 7 x 10^-4 becomes 0.0007, as does 0.000 7 without
            // its blank.
            ASSERT_EQ(PowerOfTenAsDecimal(power), WithoutBlanks(decimal)) << power;
            for (const std::string& row :
                 {P10NbCorrectionBody(value, value), NbP10CorrectionBody(value, value)}) {
                // This must come before the next two checks, which read up to position 111.
                ASSERT_GE(row.size(), 111u);
                // Blanks in positions 66 to 110 mean that the left half takes at most 66
                // characters, leaving a gap of at least 45.
                ASSERT_EQ(row.substr(111 - 45, 45), Blanks(45)) << row;
                // The right half starts exactly at position 111, so the padding is neither short
                // nor long.
                ASSERT_NE(row[111], ' ') << row;
            }
        }
    }
}

// Every product a table can form, keyed by value, within [smallest, largest].
std::set<int> Pool(const FactorTable& table, int smallest, int largest, int* largestFormed) {
    // A set counts a value once even when several categories can form it.
    std::set<int> values;
    for (const FactorCategory& category : table) {
        Exponents e{};
        // Odometer over the six ranges.
        for (std::size_t i = 0; i < 6; ++i)
            e[i] = category[i].lo;
        // Each pass handles one combination, then steps to the next with the first place turning
        // fastest. Both ends of a range are included, and lo must not exceed hi, since a place
        // wraps only on reaching hi exactly.
        for (;;) {
            const int value = FactorValue(e);
            *largestFormed = std::max(*largestFormed, value);
            // The maximum above is taken before this filter, so it can lie outside the limits.
            if (value >= smallest && value <= largest)
                values.insert(value);
            std::size_t i = 0;
            // Places at their top go back to their lowest value and carry to the next; with ranges
            // 0-1 and 0-2, (1, 0) is followed by (0, 1).
            while (i < 6 && e[i] == category[i].hi) {
                e[i] = category[i].lo;
                ++i;
            }
            // All six places were at their top, so the last combination has been handled.
            if (i == 6)
                break;
            ++e[i];
        }
    }
    return values;
}

std::size_t Overlap(const std::set<int>& a, const std::set<int>& b) {
    std::size_t n = 0;
    // In a set count gives 0 or 1, so the sum is the number of shared values.
    for (const int v : a)
        n += b.count(v);
    return n;
}

// The sizes of the pools pin down every entry of the four tables.
TEST(FactorTables, PoolsOfAcceptedValues) {
    // Pool only raises these maxima, so they start at 0, below any product.
    int largestLeft = 0;
    int largestRight = 0;
    const std::set<int> p2Left = Pool(kPuiss2Left, 501, 999'998, &largestLeft);
    const std::set<int> p2Right = Pool(kPuiss2Right, 501, 999'998, &largestRight);
    EXPECT_EQ(p2Left.size(), 309u);
    EXPECT_EQ(*p2Left.begin(), 504);
    EXPECT_EQ(*p2Left.rbegin(), 980'980);
    EXPECT_EQ(p2Right.size(), 155u);
    EXPECT_EQ(*p2Right.begin(), 520);
    EXPECT_EQ(*p2Right.rbegin(), 404'250);
    EXPECT_EQ(Overlap(p2Left, p2Right), 75u);
    // This is 4 x 9 x 25 x 49 x 11 x 13, above the limit of 999 998, so the left table relies on
    // the filter; the right one stays within it.
    EXPECT_EQ(largestLeft, 6'306'300);
    EXPECT_LE(largestRight, 999'998);

    // Without this reset the maxima of the first pair of tables would carry over.
    largestLeft = largestRight = 0;
    const std::set<int> dLeft = Pool(kDecompLeft, 100, 9'998, &largestLeft);
    const std::set<int> dRight = Pool(kDecompRight, 100, 9'998, &largestRight);
    EXPECT_EQ(dLeft.size(), 187u);
    EXPECT_EQ(*dLeft.begin(), 105);
    EXPECT_EQ(*dLeft.rbegin(), 9'800);
    EXPECT_EQ(dRight.size(), 154u);
    EXPECT_EQ(*dRight.begin(), 104);
    EXPECT_EQ(*dRight.rbegin(), 9'900);
    // Shared values are subtracted once: 187 + 154 = 341, and 226 distinct values remain, so 115
    // are in both pools.
    EXPECT_EQ(dLeft.size() + dRight.size() - Overlap(dLeft, dRight), 226u);
    EXPECT_EQ(largestRight, 7'276'500);
}

TEST(PowerCategories, PoolOfKeys) {
    std::set<std::string> keys;
    for (const PowerCategory& c : kPowerCategories) {
        // A baseDraw of zero or less still gives one pass, with baseStart itself as the base.
        for (int b = 0; b <= std::max(c.baseDraw, 0); ++b) {
            for (int e = 0; e <= c.exponentDraw; ++e) {
                // Both draws include their upper end, and exponents start at 2; 0 and 1 come only
                // from the replacements below.
                const Power p{c.baseStart + c.baseStep * b, 2 + e};
                // Besides the drawn power, its variants with base 0 or 1 and with exponent 1 or 0
                // count as possible.
                for (const Power& q : {p, Power{0, p.exponent}, Power{1, p.exponent},
                                       Power{p.base, 1}, Power{p.base, 0}})
                    keys.insert(PowerKey(q));
            }
        }
    }
    // This counts keys, not powers: two powers that share a key add one.
    EXPECT_EQ(keys.size(), 2169u);
}

} // namespace
} // namespace vx
