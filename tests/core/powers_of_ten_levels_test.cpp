// The levels Facile and Approfondi of both powers-of-ten kinds: how their
// values are written, how large their pools are, that every random choice of
// a level shows up over many codes, and that their rows keep the standard
// level's layout. (Each item's answer and bounds: sheet_items_test.cpp.)
#include "markup/markup.h"
#include "sheets/frame.h"
#include "sheets/rows.h"
#include "sheets/sheet.h"
#include "tests/core/item_arithmetic.h"
#include "tests/core/sheet_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace vx {
namespace {

using test_support::CodePoints;
using test_support::Decimal;
using test_support::Factors;
using test_support::ParseDecimal;
using test_support::ParseScientific;

TEST(PowersOfTenLevels, ExactForms) {
    struct Case {
        ExactDecimal value;
        int shift;
        const char* power;
        const char* decimal;
    };
    const Case cases[] = {
        {{false, "3", 4}, 0, "3 x 10<sup>4</sup>", "30 000"},
        {{false, "7", -2}, 0, "7 x 10<sup>-2</sup>", "0.07"},
        {{false, "4", 1}, 0, "4 x 10", "40"},
        {{false, "9", 0}, 0, "9 x 10<sup>0</sup>", "9"},
        // A mantissa of 1 left out, its exponent always written.
        {{false, "1", 5}, 0, "10<sup>5</sup>", "100 000"},
        {{false, "1", 1}, 0, "10<sup>1</sup>", "10"},
        {{false, "1", 0}, 0, "10<sup>0</sup>", "1"},
        {{true, "352", 4}, 0, "-3.52 x 10<sup>4</sup>", "-35 200"},
        {{true, "352", 5}, 0, "-3.52 x 10<sup>5</sup>", "-352 000"},
        {{true, "1234", 16}, 0, "-1.234 x 10<sup>16</sup>", "-12 340 000 000 000 000"},
        {{false, "1234", -12}, 0, "1.234 x 10<sup>-12</sup>", "0.000 000 000 001 234"},
        {{false, "3052", -1}, 0, "3.052 x 10<sup>-1</sup>", "0.305 2"},
        // Mantissas outside 1 to 10, their digits not grouped.
        {{false, "352", 6}, 2, "352 x 10<sup>4</sup>", "3 520 000"},
        {{false, "352", -4}, -2, "0.0352 x 10<sup>-2</sup>", "0.000 352"},
        {{true, "1234", 2}, 3, "-1234 x 10<sup>-1</sup>", "-123.4"},
        {{false, "527", 0}, -3, "0.00527 x 10<sup>3</sup>", "5.27"},
        {{false, "527", 2}, 1, "52.7 x 10", "527"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExactPowerText(c.value, c.shift), c.power) << c.power;
        EXPECT_EQ(ExactDecimalText(c.value), c.decimal) << c.power;
    }
}

RowBodies DrawRow(Kind kind, Rng& rng, UsedItems& used, int level) {
    return kind == Kind::P10Nb ? DrawP10NbRow(rng, used, level) : DrawNbP10Row(rng, used, level);
}

// The value of an item, read from its decimal form.
Decimal ValueOf(Kind kind, const Item& item) {
    return *ParseDecimal(CodePoints(kind == Kind::P10Nb ? item.a : item.q));
}

// Facile has one significant digit and exponents -3 to 6: 9 x 10 = 90
// values, 10 more than the 80 items of a sheet of 40 questions. The draw
// takes one of the values still free, so 45 rows take each value once, and
// a 46th stops rather than drawing for ever.
TEST(PowersOfTenLevels, EasyPoolIsEveryValueOnceThenStops) {
    constexpr int kEasyPool = 90;
    static_assert(kEasyPool >= 2 * kQuestionsRange.max);
    std::set<std::pair<std::string, int>> expected;
    for (int digit = 1; digit <= 9; ++digit) {
        for (int exponent = -3; exponent <= 6; ++exponent)
            expected.insert({std::to_string(digit), exponent});
    }
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(kEasyPool));
    for (const Kind kind : {Kind::P10Nb, Kind::NbP10}) {
        SCOPED_TRACE(std::string(KindName(kind)));
        for (std::uint64_t seed : {1u, 2u, 3u}) {
            Rng rng(seed);
            UsedItems used;
            std::set<std::pair<std::string, int>> seen;
            for (int row = 0; row < kEasyPool / 2; ++row) {
                for (const Item& item : DrawRow(kind, rng, used, kLevelEasy).items) {
                    const Decimal v = ValueOf(kind, item);
                    seen.insert({v.digits, v.exponent});
                }
            }
            EXPECT_EQ(seen, expected);
            EXPECT_THROW(DrawRow(kind, rng, used, kLevelEasy), std::runtime_error);
        }
    }
}

// What each random choice of Approfondi gave over many codes.
struct DeepCounts {
    int items = 0;
    int negative = 0;
    std::map<int, int> significant; // 3 and 4
    std::set<int> exponents;        // of the value, -12 to 16
    std::map<int, int> shifts;      // Puiss10 -> Nb: mantissa point moved, 0 when scientific
};

DeepCounts CountDeepItems(Kind kind) {
    DeepCounts counts;
    SheetSettings settings;
    settings.questions = 40;
    Rng session(2718);
    for (int n = 0; n < 250; ++n) {
        const std::string ref = test_support::FirstFormReference(kind, kLevelDeep, session);
        for (const std::vector<Item>& row : GenerateSheet(kind, settings, ref).items) {
            for (const Item& item : row) {
                const Decimal v = ValueOf(kind, item);
                ++counts.items;
                counts.negative += v.negative;
                ++counts.significant[v.Significant()];
                counts.exponents.insert(v.exponent + v.Significant() - 1);
                const auto parts = Factors(CodePoints(kind == Kind::P10Nb ? item.q : item.a));
                const auto m = ParseDecimal(parts.front());
                if (parts.size() == 2 && m)
                    ++counts.shifts[m->exponent + m->Significant() - 1];
            }
        }
    }
    return counts;
}

// Approfondi: 3 or 4 significant digits (9 x 10 x 9 = 810 and 9 x 10 x 10 x
// 9 = 8 100 digit strings), 29 exponents, both signs: 516 780 values, so the
// repeat rule refuses a candidate rarely. One value in five is negative and
// in Puiss10 -> Nb one question in three shows its mantissa outside 1 to 10.
TEST(PowersOfTenLevels, DeepPoolAndEveryChoiceVaries) {
    constexpr int kDeepPool = 2 * 29 * (810 + 8100);
    static_assert(kDeepPool == 516780 && kDeepPool >= 2 * kQuestionsRange.max);
    std::set<int> everyExponent;
    for (int e = -12; e <= 16; ++e)
        everyExponent.insert(e);
    for (const Kind kind : {Kind::P10Nb, Kind::NbP10}) {
        SCOPED_TRACE(std::string(KindName(kind)));
        const DeepCounts c = CountDeepItems(kind);
        ASSERT_EQ(c.items, 250 * 80);
        EXPECT_NEAR(c.negative / double(c.items), 0.2, 0.02);
        EXPECT_NEAR(c.significant.at(3) / double(c.items), 0.5, 0.02);
        EXPECT_EQ(c.significant.at(3) + c.significant.at(4), c.items);
        EXPECT_EQ(c.exponents, everyExponent);
        int other = 0;
        for (const auto& [shift, n] : c.shifts) {
            if (shift != 0)
                other += n;
        }
        if (kind == Kind::NbP10) {
            EXPECT_EQ(other, 0) << "an answer not in scientific form";
        } else {
            EXPECT_NEAR(other / double(c.items), 1.0 / 3, 0.02);
            for (const int shift : {-3, -2, -1, 1, 2, 3})
                EXPECT_TRUE(c.shifts.contains(shift)) << "mantissa point moved by " << shift;
        }
    }
}

// The rows of both levels are laid out as the standard level's: two items
// parted by two tabs in the question, the correction's left half padded
// with blanks to 111 characters; the items as data are those the rows show.
TEST(PowersOfTenLevels, RowsAsTheStandardLevelsWithTheirItems) {
    for (const Kind kind : {Kind::P10Nb, Kind::NbP10}) {
        for (const int level : {kLevelEasy, kLevelDeep}) {
            SCOPED_TRACE(std::string(KindName(kind)) + " level " + std::to_string(level));
            Rng rng(static_cast<std::uint64_t>(level) * 7 + (kind == Kind::P10Nb));
            for (int sheet = 0; sheet < 50; ++sheet) {
                UsedItems used;
                for (int q = 0; q < 40; ++q) {
                    const RowBodies row = DrawRow(kind, rng, used, level);
                    ASSERT_EQ(row.items.size(), 2u);
                    const std::string& question = row.question;
                    const std::size_t tabs = question.find(" = <tab><tab>");
                    ASSERT_NE(tabs, std::string::npos) << question;
                    ASSERT_TRUE(question.ends_with(" = <br>")) << question;
                    EXPECT_EQ(PlainItemText(question.substr(0, tabs)), row.items[0].q);
                    EXPECT_EQ(
                        PlainItemText(question.substr(tabs + 13, question.size() - tabs - 20)),
                        row.items[1].q);
                    const std::string& correction = row.correction;
                    ASSERT_GT(correction.size(), 111u);
                    const std::string left = correction.substr(0, 111);
                    const std::size_t end = left.find(" <cf=auto>") + 10;
                    ASSERT_GE(left.size() - end, 3u) << correction;
                    EXPECT_EQ(left.substr(end), std::string(111 - end, ' ')) << correction;
                    EXPECT_NE(correction[111], ' ') << correction;
                    // "shown = <cf=jaune> answer <cf=auto>"
                    const auto item = [](const std::string& half) {
                        const std::size_t shown = half.find(" = <cf=jaune> ");
                        const std::size_t end = half.find(" <cf=auto>");
                        return Item{PlainItemText(half.substr(0, shown)),
                                    PlainItemText(half.substr(shown + 14, end - shown - 14))};
                    };
                    EXPECT_EQ(item(left), row.items[0]);
                    EXPECT_EQ(item(correction.substr(111)), row.items[1]);
                }
            }
        }
    }
}

} // namespace
} // namespace vx
