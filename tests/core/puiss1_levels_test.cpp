// The easy and deep levels of the elementary powers: their rows, the pools of
// items they draw from, how often each category comes up over many sheets,
// and the item checker's verdicts on faulty items.
#include "markup/markup.h"
#include "sheets/frame.h"
#include "sheets/rows.h"
#include "sheets/sheet.h"
#include "tests/core/item_arithmetic.h"
#include "tests/core/item_checks.h"

#include "sheet_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace vx {
namespace {

using test_support::Blanks;

constexpr Power Parenthesized(int base, int exponent) {
    return {base, exponent, PowerSign::Parenthesized};
}
constexpr Power Outside(int base, int exponent) {
    return {base, exponent, PowerSign::Outside};
}

TEST(Puiss1Levels, WorkedRowOfSignsAndNegativeExponents) {
    const std::array<Power, 4> powers = {{Parenthesized(3, 4), Outside(3, 4), {2, -3}, {10, -6}}};
    EXPECT_EQ(Puiss1QuestionBody(powers),
              "(-3)<sup>4</sup> = " + Blanks(33) + "-3<sup>4</sup> = " + Blanks(35) +
                  "2<sup>-3</sup> = " + Blanks(35) + "10<sup>-6</sup> = " + Blanks(34) + "<br>");
    EXPECT_EQ(Puiss1CorrectionBody(powers),
              "(-3)<sup>4</sup> = <cf=jaune>81<cf=auto>" + Blanks(27) +
                  "-3<sup>4</sup> = <cf=jaune>-81<cf=auto>" + Blanks(28) +
                  "2<sup>-3</sup> = <cf=jaune>1/8<cf=auto>" + Blanks(28) +
                  "10<sup>-6</sup> = <cf=jaune>0.000 001<cf=auto>" + Blanks(21) + "<br>");
}

TEST(Puiss1Levels, ValuesOfSpecialCasesSignsAndNegativeExponents) {
    const struct {
        Power power;
        const char* value;
    } cases[] = {
        {Parenthesized(2, 3), "-8"},
        {Outside(2, 2), "-4"},
        {Parenthesized(1, 7), "-1"},
        {Outside(1, 6), "-1"},
        {Parenthesized(5, 0), "1"},
        {Outside(5, 0), "-1"},
        {Parenthesized(7, 1), "-7"},
        {Parenthesized(460, 3), "-97 336 000"},
        {Outside(10, 9), "-1 000 000 000"},
        {{0, 5}, "0"},
        {{5, -1}, "1/5"},
        {{7, -6}, "1/117 649"},
        {{1, -7}, "1"},
        {{10, -1}, "0.1"},
        {{10, -4}, "0.000 1"},
        {Parenthesized(2, -3), "-1/8"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PowerValueText(c.power), c.value) << PowerMarkup(c.power);
    EXPECT_THROW(PowerValueText({0, -2}), std::domain_error);
}

// The keys of the easy and deep levels tell apart what the standard level's
// keys run together (2^11 and 21^1) and every place of a minus sign.
TEST(Puiss1Levels, SignedKeysTellItemsApart) {
    const std::vector<Power> powers = {{3, 4},
                                       Parenthesized(3, 4),
                                       Outside(3, 4),
                                       {3, -4},
                                       Parenthesized(3, 1),
                                       Outside(3, 1),
                                       {2, 11},
                                       {21, 1},
                                       {3, 10},
                                       {31, 0},
                                       {1, -2},
                                       Parenthesized(1, 2)};
    std::set<std::string> keys;
    for (const Power& p : powers)
        keys.insert(SignedPowerKey(p));
    EXPECT_EQ(keys.size(), powers.size());
}

// The distinct items among many candidates of a level's draw.
template <typename Draw> std::map<std::string, Power> Candidates(Draw draw, int count) {
    Rng rng(20240611);
    std::map<std::string, Power> seen;
    for (int i = 0; i < count; ++i) {
        const Power p = draw(rng);
        seen.emplace(SignedPowerKey(p), p);
    }
    return seen;
}

// A sheet of 40 questions takes 160 items: a pool must be well above that.
constexpr std::size_t kWellAboveASheet = 2 * kUsedItemsCapacity;

// Every value at most 10 000: the easy level's pool is every power b^e
// (b, e >= 2) up to 10 000 and its special cases, 0^e and 1^e for the
// exponents there are, b^1 and b^0 for the bases there are.
TEST(Puiss1Levels, EasyPoolIsEveryPowerUpTo10000AndItsSpecialCases) {
    std::set<std::string> pool;
    for (std::int64_t b = 2; b * b <= 10'000; ++b) {
        int e = 2;
        for (std::int64_t v = b * b; v <= 10'000; v *= b, ++e) {
            for (const Power& p :
                 {Power{int(b), e}, Power{0, e}, Power{1, e}, Power{int(b), 1}, Power{int(b), 0}})
                pool.insert(SignedPowerKey(p));
        }
    }
    EXPECT_EQ(pool.size(), 145u + 12 + 12 + 99 + 99);
    const auto seen = Candidates(DrawEasyPower, 400'000);
    for (const auto& [key, power] : seen)
        EXPECT_TRUE(pool.contains(key)) << key;
    EXPECT_EQ(seen.size(), pool.size());
    EXPECT_GE(seen.size(), kWellAboveASheet);
}

// Squares are two thirds of that pool, mostly of large bases: the draw gives
// squares, cubes and higher powers (2^5, 3^4, 10^4...) a third each, so that
// an easy sheet is not a page of squares.
TEST(Puiss1Levels, EasyDrawGivesSquaresCubesAndHigherPowersAThirdEach) {
    Rng rng(7);
    std::map<int, int> byExponent;
    constexpr int kDraws = 30'000;
    for (int i = 0; i < kDraws; ++i) {
        const Power p = DrawEasyPower(rng);
        if (p.base >= 2 && p.exponent >= 2)
            ++byExponent[std::min(p.exponent, 4)];
    }
    const int plain = byExponent[2] + byExponent[3] + byExponent[4];
    for (const int group : {2, 3, 4})
        EXPECT_NEAR(double(byExponent[group]) / plain, 1.0 / 3, 0.02) << group;
}

TEST(Puiss1Levels, DeepPoolWellAboveASheetInEachOfItsThirds) {
    const auto seen = Candidates(DrawDeepPower, 600'000);
    std::size_t signedBases = 0;
    std::size_t negativeExponents = 0;
    for (const auto& [key, power] : seen) {
        if (power.exponent < 0) {
            ++negativeExponents;
            EXPECT_EQ(power.sign, PowerSign::None) << key;
            EXPECT_NE(power.base, 0) << key;
        } else if (power.sign != PowerSign::None) {
            ++signedBases;
            EXPECT_NE(power.base, 0) << key;
        }
    }
    const std::size_t plain = seen.size() - signedBases - negativeExponents;
    // A sheet of 40 questions takes about 54 items of each third.
    EXPECT_GE(plain, kUsedItemsCapacity) << plain;
    EXPECT_GE(signedBases, kUsedItemsCapacity) << signedBases;
    EXPECT_GE(negativeExponents, kUsedItemsCapacity) << negativeExponents;
    EXPECT_GE(seen.size(), kWellAboveASheet);
}

// An item's question read back: the base as written ("(−3)", "−3", "3") and
// the exponent.
struct Asked {
    std::u32string base;
    int exponent = 0;
    bool Parenthesized() const { return base.starts_with(U"(−"); }
    bool Outside() const { return base.starts_with(U"−"); }
    // The base's digits, without sign or parentheses.
    std::int64_t Magnitude() const {
        std::int64_t v = 0;
        for (const char32_t c : base) {
            if (c >= '0' && c <= '9')
                v = 10 * v + (c - '0');
        }
        return v;
    }
};

Asked AskedOf(const Item& item) {
    const auto power = test_support::ParsePower(test_support::CodePoints(item.q));
    EXPECT_TRUE(power && power->hasExponent) << item.q;
    return power ? Asked{power->base, power->exponent} : Asked{};
}

// Over many codes of a level, the categories each item shows (several may
// hold at once) and how many items there were.
struct Census {
    std::map<std::string, int> count;
    int items = 0;
};

template <typename Classify> Census TakeCensus(int level, Classify classify) {
    SheetSettings settings;
    settings.questions = 40;
    Census census;
    for (int n = 0; n < 300; ++n) {
        const std::string digits = std::to_string(1'000'000 + n * 3'331).substr(1);
        const Sheet sheet =
            GenerateSheet(Kind::Puiss1, settings, ReferencePrefix(Kind::Puiss1, level) + digits);
        EXPECT_EQ(sheet.level, level);
        for (const std::vector<Item>& row : sheet.items) {
            for (const Item& item : row) {
                ++census.items;
                for (const std::string& category : classify(item))
                    ++census.count[category];
            }
        }
    }
    return census;
}

TEST(Puiss1Levels, EasyLevelShowsEveryCategory) {
    const Census census = TakeCensus(kLevelEasy, [](const Item& item) {
        const Asked asked = AskedOf(item);
        const std::int64_t b = asked.Magnitude();
        const int e = asked.exponent;
        std::vector<std::string> c;
        if (b == 0 || b == 1)
            c.push_back(std::to_string(b) + "^n");
        else if (e == 0 || e == 1)
            c.push_back("b^" + std::to_string(e));
        else if (e <= 3)
            c.push_back(e == 2 ? "square" : "cube");
        else if (b == 2 || b == 3 || b == 10)
            c.push_back(std::to_string(b) + "^n");
        else
            c.push_back("higher");
        return c;
    });
    for (const char* category :
         {"0^n", "1^n", "b^1", "b^0", "square", "cube", "2^n", "3^n", "10^n", "higher"})
        EXPECT_GT(census.count.count(category), 0u) << category;
    int special = 0;
    for (const char* category : {"0^n", "1^n", "b^1", "b^0"})
        special += census.count.at(category);
    // One in ten drawn; on sheets of 40 questions, which take nearly all of
    // the pool's 145 ordinary powers, somewhat more of them are accepted.
    const double share = double(special) / census.items;
    EXPECT_GT(share, 0.06);
    EXPECT_LT(share, 0.25);
}

TEST(Puiss1Levels, DeepLevelShowsEveryCategoryAboutAThirdEachSignAndNegativeExponent) {
    const Census census = TakeCensus(kLevelDeep, [](const Item& item) {
        const Asked asked = AskedOf(item);
        const std::int64_t b = asked.Magnitude();
        const int e = asked.exponent;
        const std::string parity = e % 2 != 0 ? " odd" : " even";
        std::vector<std::string> c;
        if (asked.Parenthesized() || asked.Outside()) {
            c.push_back("negative base");
            c.push_back((asked.Parenthesized() ? "(-b)^n" : "-b^n") + parity);
            if (b == 1 || e == 0 || e == 1)
                c.push_back("signed special case");
        } else if (e < 0) {
            c.push_back("negative exponent");
            c.push_back(b == 10 ? "decimal" : b == 1 ? "1^-n" : "fraction");
        } else {
            c.push_back("plain");
            if (b <= 1 || e <= 1)
                c.push_back("plain special case");
        }
        return c;
    });
    for (const char* category :
         {"(-b)^n odd", "(-b)^n even", "-b^n odd", "-b^n even", "signed special case", "fraction",
          "decimal", "1^-n", "plain", "plain special case"})
        EXPECT_GT(census.count.count(category), 0u) << category;
    for (const char* third : {"negative base", "negative exponent", "plain"}) {
        const double share = double(census.count.at(third)) / census.items;
        EXPECT_GT(share, 0.25) << third;
        EXPECT_LT(share, 0.42) << third;
    }
}

// Each row of the easy and deep levels: four cells of 52 characters in the
// question and 67 in the correction, each ending in at least three blanks so
// that the page layout sees the columns, and in each the item's question and
// answer as its plain text gives them.
TEST(Puiss1Levels, RowsKeepTheirCellsAndMatchTheirItems) {
    for (const int level : {kLevelEasy, kLevelDeep}) {
        Rng rng(static_cast<std::uint64_t>(level));
        for (int sheet = 0; sheet < 100; ++sheet) {
            UsedItems used;
            for (int q = 0; q < 40; ++q) {
                const RowBodies row = DrawPuiss1Row(rng, used, level);
                ASSERT_EQ(row.items.size(), 4u);
                ASSERT_EQ(row.question.size(), 4 * 52 + 4u) << row.question;
                ASSERT_EQ(row.correction.size(), 4 * 67 + 4u) << row.correction;
                for (std::size_t i = 0; i < 4; ++i) {
                    const std::string asked = row.question.substr(52 * i, 52);
                    const std::string answered = row.correction.substr(67 * i, 67);
                    ASSERT_TRUE(asked.ends_with("   ") && answered.ends_with("   ")) << asked;
                    const std::size_t eq = asked.find(" = ");
                    ASSERT_NE(eq, std::string::npos) << asked;
                    EXPECT_EQ(PlainItemText(asked.substr(0, eq)), row.items[i].q);
                    EXPECT_TRUE(answered.starts_with(asked.substr(0, eq) + " = <cf=jaune>"));
                    const std::size_t from = answered.find("<cf=jaune>") + 10;
                    const std::size_t to = answered.find("<cf=auto>");
                    ASSERT_NE(to, std::string::npos) << answered;
                    EXPECT_EQ(PlainItemText(answered.substr(from, to - from)), row.items[i].a);
                }
            }
        }
    }
}

// The checker of the items catches what is wrong at each level.
TEST(Puiss1Levels, CheckerVerdicts) {
    const struct {
        int level;
        const char* q;
        const char* a;
        bool right;
    } cases[] = {
        {kLevelEasy, "2¹³", "8 192", true},
        {kLevelEasy, "100²", "10 000", true},
        {kLevelEasy, "0⁵", "0", true},
        {kLevelEasy, "47⁰", "1", true},
        {kLevelEasy, "101²", "10 201", false}, // beyond 10 000
        {kLevelEasy, "2¹³", "8192", false},    // not grouped
        {kLevelEasy, "2¹³", "8 193", false},
        {kLevelEasy, "(−3)²", "9", false}, // no sign at this level
        {kLevelEasy, "2⁻¹", "1/2", false},
        {kLevelDeep, "(−3)⁴", "81", true},
        {kLevelDeep, "(−3)⁴", "−81", false},
        {kLevelDeep, "−3⁴", "−81", true},
        {kLevelDeep, "−3⁴", "81", false},
        {kLevelDeep, "(−2)³", "−8", true},
        {kLevelDeep, "−5⁰", "−1", true},
        {kLevelDeep, "(−5)⁰", "1", true},
        {kLevelDeep, "(−10)⁹", "−1 000 000 000", true},
        {kLevelDeep, "10¹⁰", "10 000 000 000", false}, // beyond 10^9
        {kLevelDeep, "2⁻³", "1/8", true},
        {kLevelDeep, "2⁻³", "2/16", false},  // not in lowest terms
        {kLevelDeep, "2⁻³", "0,125", false}, // a fraction is asked for
        {kLevelDeep, "2⁻³", "1/6", false},
        {kLevelDeep, "7⁻⁶", "1/117 649", true},
        {kLevelDeep, "7⁻⁶", "1/117649", false},
        {kLevelDeep, "4⁻¹⁰", "1/1 048 576", false}, // denominator beyond 10^6
        {kLevelDeep, "1⁻⁵", "1", true},
        {kLevelDeep, "10⁻³", "0,001", true},
        {kLevelDeep, "10⁻⁶", "0,000 001", true},
        {kLevelDeep, "10⁻⁶", "0,000001", false},
        {kLevelDeep, "10⁻³", "1/1 000", false}, // base 10 gives a decimal
        {kLevelDeep, "10⁻³", "0,01", false},
        {kLevelDeep, "0⁻²", "0", false}, // undefined
        {kLevelDeep, "(3)⁴", "81", false},
        {kLevelDeep, "−(3)⁴", "−81", false},
    };
    for (const auto& c : cases) {
        const std::string why = test_support::CheckPuiss1Item(c.level, {c.q, c.a});
        EXPECT_EQ(why.empty(), c.right)
            << "level " << c.level << ": " << c.q << " = " << c.a << ": " << why;
    }
}

} // namespace
} // namespace vx
