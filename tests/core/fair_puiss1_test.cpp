// Fair draws of the elementary powers: every version takes the same number
// of items from each class, every item lies within its class and, without
// a calculator, within what a pupil works out by hand; each answer is
// worked out again here from the question's text, and each class's
// capacity is counted by enumerating the powers its bounds allow.
#include "sheets/fair.h"
#include "sheets/rows.h"
#include "tests/core/item_arithmetic.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace vx {
namespace {

using test_support::CodePoints;
using test_support::Decimal;
using test_support::GroupedDecimalText;
using test_support::kMinus;
using test_support::ParseDecimal;
using test_support::ParsePower;

// A power read back from an item's plain text: "7⁴", "(−3)⁴", "−3⁴", "2⁻³".
struct Asked {
    PowerSign sign = PowerSign::None;
    // The size alone: a minus sign in the question is kept in sign, so "(−3)⁴" and "−3⁴" both have
    // base 3 and differ only in sign.
    std::int64_t base = 0;
    int exponent = 0;
};

// Works by peeling the minus sign off the base and then parsing what is left as digits. "(−3)⁴"
// gives Parenthesized, 3, 4 and "−3⁴" gives Outside, 3, 4. Text that does not read as one power
// with a whole base gives nullopt.
std::optional<Asked> ReadAsked(std::string_view question) {
    const std::u32string text = CodePoints(question);
    const auto power = ParsePower(text);
    // A power must show its exponent, even 0 or 1: "12¹" is read, a bare "12" is refused.
    if (!power || !power->hasExponent)
        return std::nullopt;
    std::u32string_view base = power->base;
    Asked asked;
    asked.exponent = power->exponent;
    // The shortest match is "(−3)", four characters. Dropping the two in front and the one at the
    // end, size − 3 characters stay, here the "3".
    if (base.size() > 3 && base.front() == '(' && base[1] == kMinus && base.back() == ')') {
        asked.sign = PowerSign::Parenthesized;
        base = base.substr(2, base.size() - 3);
    } else if (!base.empty() && base.front() == kMinus) {
        asked.sign = PowerSign::Outside;
        base.remove_prefix(1);
    }
    // One minus has already been taken off, so a second one here means a malformed base and is
    // refused before the digits are parsed.
    const auto digits = base.empty() || base.front() == kMinus ? std::nullopt : ParseDecimal(base);
    if (!digits || !digits->Whole())
        return std::nullopt;
    asked.base = *digits->Whole();
    return asked;
}

// |base|^|exponent|, all the powers here stay far below 2^63.
std::int64_t Magnitude(const Asked& p) {
    // Starting from 1 gives exponent 0 its value, 1, without a separate case.
    std::int64_t v = 1;
    // The exponent's sign is dropped, so 2⁻³ gives 8, the denominator that ExpectedAnswer puts
    // under 1.
    for (int i = 0; i < (p.exponent < 0 ? -p.exponent : p.exponent); ++i)
        v *= p.base;
    return v;
}

// The answer as the sheets write it, in the point notation: grouped digits,
// a fraction 1/d for a negative exponent, a decimal for ten.
std::u32string ExpectedAnswer(const Asked& p) {
    // A minus outside the power stays whatever the exponent: −3⁴ = −81. Inside parentheses it
    // survives an odd exponent only: (−3)³ = −27 but (−3)⁴ = 81. Comparing the remainder with 0
    // also holds for negative odd exponents, whose remainder in C++ is −1.
    const bool negative =
        p.sign == PowerSign::Outside || (p.sign == PowerSign::Parenthesized && p.exponent % 2 != 0);
    const int sign = negative ? -1 : 1;
    if (p.exponent >= 0)
        return GroupedDecimalText(Decimal::Of(sign * Magnitude(p)), false);
    // Ten with a negative exponent has a finite decimal, so it leaves before the fraction below:
    // 10⁻² is expected as a decimal and 2⁻² as 1/4.
    if (p.base == 10)
        return GroupedDecimalText(Decimal::Of(sign).TimesPowerOfTen(p.exponent), false);
    // A denominator of 1 is written as the number itself, so 1⁻² would give 1 and not 1/1.
    const std::u32string d = GroupedDecimalText(Decimal::Of(Magnitude(p)), false);
    return (negative ? U"−" : U"") + (d == U"1" ? d : U"1/" + d);
}

// --- The classes, as the tests read their bounds ------------------------------

using Bounds = std::function<bool(const Asked&)>;

bool Plain(const Asked& p) {
    return p.sign == PowerSign::None;
}
// Both ends count as inside, so a class's bounds can be read straight off its Box call.
bool Between(std::int64_t v, std::int64_t lo, std::int64_t hi) {
    return lo <= v && v <= hi;
}
// Base b from lo to hi, exponent e from elo to ehi, no minus sign.
Bounds Box(std::int64_t lo, std::int64_t hi, int elo, int ehi, PowerSign sign = PowerSign::None,
           std::int64_t largest = 0) {
    // The bounds are captured by value because the returned function outlives this call. A largest
    // of 0 means no cap. Magnitude comes last on purpose: the capacity test tries bases up to 1
    // 000 with exponents up to 24, which would overflow 64 bits if the range checks had not
    // already turned them away.
    return [=](const Asked& p) {
        return p.sign == sign && Between(p.base, lo, hi) && Between(p.exponent, elo, ehi) &&
               (largest == 0 || Magnitude(p) <= largest);
    };
}
// Powers known without multiplying: exponent 0 or 1 on bases up to 50, and 0 or 1 raised to 2 to
// 20. That makes 49 + 50 + 38 = 137 powers.
bool Special(const Asked& p) {
    if (!Plain(p))
        return false;
    // Base 10 is left out because 10⁰ and 10¹ belong to the pow10 class, and 0⁰ because it has no
    // agreed value.
    if (p.exponent == 0 || p.exponent == 1)
        return p.base <= 50 && p.base != 10 && !(p.base == 0 && p.exponent == 0);
    return (p.base == 0 || p.base == 1) && Between(p.exponent, 2, 20);
}
// Adds the signed powers of one, (−1)ⁿ and −1ⁿ for n from 2 to 9, 16 more than Special. The other
// signed classes start at base 2, so nothing is counted twice.
bool DeepSpecial(const Asked& p) {
    return Special(p) || (p.base == 1 && !Plain(p) && Between(p.exponent, 2, 9));
}

using Specs = std::map<std::string, Bounds>;

Specs EasySpecs() {
    // The bounds are cut so that no power has two classes: 10² is left to pow10, and pow2 and pow3
    // start at exponent 4 because 2², 2³, 3² and 3³ are already squares and cubes.
    return {{"square", [](const Asked& p) { return Box(2, 15, 2, 2)(p) && p.base != 10; }},
            {"cube", Box(2, 5, 3, 3)},
            {"pow2", Box(2, 2, 4, 10)},
            {"pow3", Box(3, 3, 4, 5)},
            {"pow10", Box(10, 10, 0, 6)},
            {"special", Special}};
}

Specs StandardSpecs(bool calculator) {
    Specs specs = {{"square",
                    [](const Asked& p) {
                        // Squares of 2 to 20 without 10, then of the tens from 30 to 90: 18 + 7 =
                        // 25 powers. The ten 20 falls in the first range, so the second starts at
                        // 30.
                        return (Box(2, 20, 2, 2)(p) && p.base != 10) ||
                               (Box(30, 90, 2, 2)(p) && p.base % 10 == 0);
                    }},
                   {"cube", Box(2, 9, 3, 3)},
                   {"pow2", Box(2, 2, 4, 13)},
                   {"pow3", Box(3, 3, 4, 8)},
                   {"pow10", Box(10, 10, 0, 9)},
                   {"negative",
                    [](const Asked& p) {
                        // Eight squares and four cubes, 12 in all. Cubes stop at (−5)³ = −125
                        // while squares go on to (−9)² = 81.
                        return Box(2, 9, 2, 2, PowerSign::Parenthesized)(p) ||
                               Box(2, 5, 3, 3, PowerSign::Parenthesized)(p);
                    }},
                   {"special", Special}};
    // The large class exists with a calculator only. Its squares start at 101² = 10 201, just over
    // the bound in ByHand, and its cubes at 11³, since cubes of 2 to 9 have their own class and
    // 10³ is in pow10.
    if (calculator)
        specs["large"] = [](const Asked& p) {
            return Box(101, 999, 2, 2)(p) || Box(11, 999, 3, 3)(p);
        };
    return specs;
}

Specs DeepSpecs(bool calculator) {
    // Passed to Box as its cap, where 0 lifts the limit. With 10 000, 9⁴ = 6 561 is in and 9⁵ = 59
    // 049 is out. For a negative exponent the cap bears on the denominator.
    const std::int64_t largest = calculator ? 0 : 10'000;
    return {{"positive", Box(2, 9, 2, 9, PowerSign::None, largest)},
            {"parenthesized", Box(2, 9, 2, 9, PowerSign::Parenthesized, largest)},
            {"opposite", Box(2, 9, 2, 9, PowerSign::Outside, largest)},
            {"negexp", Box(2, 9, -9, -1, PowerSign::None, largest)},
            {"pow10", Box(10, 10, -6, 9)},
            {"special", DeepSpecial}};
}

Specs SpecsOf(int level, bool calculator) {
    // Easy has the same classes with or without a calculator. The default stands for the deep
    // level, so a new level needs its own case here.
    switch (level) {
    case kLevelEasy:
        return EasySpecs();
    case kLevelStandard:
        return StandardSpecs(calculator);
    default:
        return DeepSpecs(calculator);
    }
}

// Within what a pupil works out by hand: a value (or a denominator) of at
// most 10 000, powers of ten aside.
bool ByHand(const Asked& p) {
    // Testing the base first lets 10⁹ through although its value is far above the bound.
    return p.base == 10 || Magnitude(p) <= 10'000;
}

struct LevelCase {
    int level;
    bool calculator;
};
constexpr LevelCase kLevels[] = {{kLevelEasy, false},     {kLevelEasy, true},
                                 {kLevelStandard, false}, {kLevelStandard, true},
                                 {kLevelDeep, false},     {kLevelDeep, true}};

TEST(FairPuiss1, CapacitiesAreTheEnumeratedPowersOfEachClass) {
    for (const auto [level, calculator] : kLevels) {
        SCOPED_TRACE(testing::Message() << "level " << level << ", calculator " << calculator);
        const FairLevel fair = Puiss1FairLevel(level, calculator);
        const Specs specs = SpecsOf(level, calculator);
        ASSERT_EQ(fair.classes.size(), specs.size());
        std::map<std::string, int> counts;
        // The grid must stay wider than the widest class, or a count would come out too small. It
        // now covers bases up to 999 and exponents from −9 to 20 with room to spare; widen it
        // along with the classes.
        for (const PowerSign sign :
             {PowerSign::None, PowerSign::Parenthesized, PowerSign::Outside}) {
            for (int base = 0; base <= 1'000; ++base) {
                for (int exponent = -12; exponent <= 24; ++exponent) {
                    const Asked p{sign, base, exponent};
                    int classes = 0;
                    for (const auto& [id, in] : specs) {
                        if (in(p)) {
                            ++counts[id];
                            ++classes;
                        }
                    }
                    // Each power may belong to one class at most. With an overlap, the same
                    // question could be drawn for two classes and the capacities would add up to
                    // more than the distinct powers there are.
                    ASSERT_LE(classes, 1) << "classes overlap at " << base << "^" << exponent;
                }
            }
        }
        int total = 0;
        for (const ItemClass& c : fair.classes) {
            ASSERT_TRUE(specs.contains(std::string(c.id))) << c.id;
            EXPECT_EQ(c.capacity, counts[std::string(c.id)]) << c.id;
            EXPECT_GT(c.weight, 0) << c.id;
            total += c.capacity;
        }
        // A row has four items, so the classes together must hold enough different powers to fill
        // the longest sheet without a repeat.
        EXPECT_GE(total, kQuestionsRange.max * 4);
        // The description names the hand bound once a level needs one.
        EXPECT_EQ(fair.handBound.empty(), level == kLevelEasy);
        // The hand bound depends on the level alone: flipping the calculator must leave it as it
        // is.
        EXPECT_EQ(fair.handBound, Puiss1FairLevel(level, !calculator).handBound);
    }
}

TEST(FairPuiss1, EveryVersionTakesTheQuotasWithinItsClassesAndExactAnswers) {
    for (const auto [level, calculator] : kLevels) {
        const FairLevel fair = Puiss1FairLevel(level, calculator);
        const Specs specs = SpecsOf(level, calculator);
        // One item and six items leave a short last row, four and sixteen fill their rows exactly,
        // and 160 is the largest count the draw accepts.
        for (const int items : {1, 4, 6, 16, 160}) {
            SCOPED_TRACE(testing::Message() << "level " << level << ", calculator " << calculator
                                            << ", " << items << " items");
            const std::vector<int> quotas = ClassQuotas(fair.classes, items);
            std::map<std::string, int> expected;
            for (std::size_t c = 0; c < quotas.size(); ++c) {
                EXPECT_LE(quotas[c], fair.classes[c].capacity);
                // Classes with no quota are left out because counts below gets a key only when an
                // item is drawn. An entry of 0 here would make the two maps differ.
                if (quotas[c] > 0)
                    expected[std::string(fair.classes[c].id)] = quotas[c];
            }
            for (std::uint64_t seed = 1; seed <= 200; ++seed) {
                Rng rng(seed);
                const std::vector<RowBodies> rows =
                    DrawFairPuiss1Rows(rng, level, calculator, items);
                // Rows are rounded up: 6 items give (6 + 3) / 4 = 2 rows.
                ASSERT_EQ(rows.size(), static_cast<std::size_t>((items + 3) / 4));
                std::map<std::string, int> counts;
                std::set<std::string> questions;
                for (std::size_t r = 0; r < rows.size(); ++r) {
                    // Every row but the last holds four items and the last takes the rest: with 6
                    // items, row 1 has 6 − 4 = 2.
                    const std::size_t width =
                        r + 1 < rows.size() ? 4 : static_cast<std::size_t>(items - 4 * r);
                    ASSERT_EQ(rows[r].items.size(), width);
                    for (const Item& item : rows[r].items) {
                        ++counts[item.cls];
                        EXPECT_TRUE(questions.insert(item.q).second) << "repeated " << item.q;
                        const auto p = ReadAsked(item.q);
                        // Must stop the test on failure, since the checks below dereference p. The
                        // class lookup is guarded in the same way before at().
                        ASSERT_TRUE(p) << item.q;
                        ASSERT_TRUE(specs.contains(item.cls)) << item.cls;
                        EXPECT_TRUE(specs.at(item.cls)(*p)) << item.q << " outside " << item.cls;
                        if (!calculator) {
                            EXPECT_TRUE(ByHand(*p)) << item.q << " needs a calculator";
                        }
                        EXPECT_EQ(CodePoints(item.a), ExpectedAnswer(*p)) << item.q;
                    }
                }
                ASSERT_EQ(counts, expected) << "seed " << seed;
            }
        }
    }
}

// A short last row keeps the cells of a full row, only fewer of them: its
// body is the full row's without the missing cells.
TEST(FairPuiss1, RowsAreWrittenAsTheKindsRows) {
    Rng rng(7);
    const std::vector<RowBodies> rows = DrawFairPuiss1Rows(rng, kLevelDeep, true, 7);
    ASSERT_EQ(rows.size(), 2u);
    std::vector<Power> powers;
    for (const RowBodies& row : rows) {
        for (const Item& item : row.items) {
            const auto p = ReadAsked(item.q);
            ASSERT_TRUE(p);
            powers.push_back({static_cast<int>(p->base), p->exponent, p->sign});
        }
    }
    const std::array<Power, 4> first = {powers[0], powers[1], powers[2], powers[3]};
    EXPECT_EQ(rows[0].question, Puiss1QuestionBody(first));
    EXPECT_EQ(rows[0].correction, Puiss1CorrectionBody(first));
    // The fourth cell of a full row whose last power is powers[4] again.
    const std::array<Power, 4> padded = {powers[4], powers[5], powers[6], powers[4]};
    // Four copies of one power make a body of four equal cells and a closing line break tag of 4
    // characters. Taking the tag off and dividing by four gives the length of one cell.
    const std::array<Power, 4> same = {powers[4], powers[4], powers[4], powers[4]};
    for (const auto& [shortBody, fullBody, sameBody] :
         {std::tuple{rows[1].question, Puiss1QuestionBody(padded), Puiss1QuestionBody(same)},
          std::tuple{rows[1].correction, Puiss1CorrectionBody(padded),
                     Puiss1CorrectionBody(same)}}) {
        const std::string cell = sameBody.substr(0, (sameBody.size() - 4) / 4);
        ASSERT_TRUE(fullBody.ends_with(cell + "<br>"));
        // The expected short row is the padded row without its tag and its fourth cell, with the
        // tag put back. The assertion before it makes sure that what is cut really is that cell.
        EXPECT_EQ(shortBody, fullBody.substr(0, fullBody.size() - 4 - cell.size()) + "<br>");
    }
}

// A code printed on a sheet gives its items for ever: a few draws pinned.
TEST(FairPuiss1, TheDrawsOfASeedNeverChange) {
    const struct {
        int level;
        bool calculator;
        std::vector<std::string> items;
    } cases[] = {
        {kLevelEasy,
         false,
         {"10⁵ = 100 000", "11⁰ = 1", "12² = 144", "11² = 121", "2¹⁰ = 1 024", "5³ = 125"}},
        {kLevelStandard,
         true,
         {"(−3)³ = −27", "373² = 139 129", "7³ = 343", "18² = 324", "10⁹ = 1 000 000 000",
          "2¹³ = 8 192"}},
        {kLevelDeep,
         false,
         {"10⁷ = 10 000 000", "12¹ = 12", "(−6)⁴ = 1 296", "5⁵ = 3 125", "8⁻¹ = 1/8",
          "−9⁴ = −6 561"}},
    };
    for (const auto& c : cases) {
        // A fresh generator with the same seed for each case, so that no case depends on what an
        // earlier one drew. Order counts in the comparison too, not just the set of items.
        Rng rng(2026);
        std::vector<std::string> items;
        for (const RowBodies& row : DrawFairPuiss1Rows(rng, c.level, c.calculator, 6)) {
            for (const Item& item : row.items)
                items.push_back(item.q + " = " + item.a);
        }
        EXPECT_EQ(items, c.items) << "level " << c.level;
    }
}

TEST(FairPuiss1, RefusesCountsAndLevelsOutsideTheirRanges) {
    // The counts 0 and 161 sit just outside the accepted 1 to 160, and levels 0 and 4 just outside
    // the three levels.
    const struct {
        int level;
        int items;
    } cases[] = {{kLevelStandard, 0}, {kLevelStandard, 161}, {kLevelEasy, -1}, {0, 4}, {4, 4}};
    for (const auto& c : cases) {
        Rng rng(1);
        EXPECT_ANY_THROW(DrawFairPuiss1Rows(rng, c.level, false, c.items))
            << c.level << ", " << c.items;
    }
    // The draw above may throw any type, but asking for the classes of an unknown level must throw
    // a logic_error.
    EXPECT_THROW(Puiss1FairLevel(0, true), std::logic_error);
}

} // namespace
} // namespace vx
