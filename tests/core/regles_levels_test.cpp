// The rules of calculation at each level: how a row is written, the pools of
// items and the keys that tell them apart, how often each form comes up and
// that every category of a level shows up over many codes, and the item
// checker's verdicts on faulty items. (Each item's answer and bounds:
// sheet_items_test.cpp.)
#include "sheets/frame.h"
#include "sheets/rows.h"
#include "sheets/sheet.h"
#include "tests/core/item_checks.h"

#include "tests/core/sheet_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vx {
namespace {

using test_support::FirstFormSheet;
using test_support::ReglesTraits;
using test_support::ReglesTraitsOf;

TEST(ReglesLevels, WorkedRow) {
    const std::array<ReglesItem, 3> items = {{
        {ReglesForm::Product, "2<sup>5</sup> x 2<sup>3</sup>", "2<sup>8</sup>", "k1"},
        {ReglesForm::Quotient, "a<sup>7</sup>/a", "a<sup>6</sup>", "k2"},
        {ReglesForm::ThreeRules, "((a<sup>2</sup>)<sup>3</sup> x a<sup>4</sup>)/a<sup>10</sup>",
         "a<sup>0</sup>", "k3"},
    }};
    EXPECT_EQ(ReglesQuestionBody(items),
              "2<sup>5</sup> x 2<sup>3</sup> =<tab><tab>a<sup>7</sup>/a =<tab><tab>"
              "((a<sup>2</sup>)<sup>3</sup> x a<sup>4</sup>)/a<sup>10</sup> =<br>");
    EXPECT_EQ(ReglesCorrectionBody(items),
              "2<sup>5</sup> x 2<sup>3</sup> = <cf=jaune>2<sup>8</sup><cf=auto><tab><tab>"
              "a<sup>7</sup>/a = <cf=jaune>a<sup>6</sup><cf=auto><tab><tab>"
              "((a<sup>2</sup>)<sup>3</sup> x a<sup>4</sup>)/a<sup>10</sup> = "
              "<cf=jaune>a<sup>0</sup><cf=auto><br>");
}

// The distinct items among many candidates of a level, by key, with the
// questions seen for each key.
std::map<std::string, std::set<std::string>> Candidates(int level, int count) {
    Rng rng(20250114);
    std::map<std::string, std::set<std::string>> seen;
    for (int i = 0; i < count; ++i) {
        const ReglesItem item = DrawReglesItem(rng, level);
        seen[item.key].insert(item.question);
    }
    return seen;
}

// The question with the factors of every product in one order, at every
// depth of parentheses (markup or plain text in the point notation): two
// questions of the same factors in other orders have one canonical form.
std::string Canonical(const std::string& question) {
    // The factors at the top, between " x " outside parentheses and tags.
    std::vector<std::string> factors(1);
    int depth = 0;
    for (std::size_t i = 0; i < question.size(); ++i) {
        const char c = question[i];
        if (c == '<') {
            const std::size_t end = question.find('>', i);
            factors.back() += question.substr(i, end - i + 1);
            i = end;
            continue;
        }
        if (depth == 0 && question.compare(i, 3, " x ") == 0) {
            factors.emplace_back();
            i += 2;
            continue;
        }
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        factors.back() += c;
    }
    for (std::string& factor : factors) {
        // Each group in parentheses at the top of the factor, made canonical.
        std::string out;
        for (std::size_t i = 0; i < factor.size(); ++i) {
            if (factor[i] != '(') {
                out += factor[i];
                continue;
            }
            std::size_t close = i;
            for (int d = 0;; ++close) {
                d += factor[close] == '(' ? 1 : factor[close] == ')' ? -1 : 0;
                if (d == 0)
                    break;
            }
            out += "(" + Canonical(factor.substr(i + 1, close - i - 1)) + ")";
            i = close;
        }
        factor = out;
    }
    std::sort(factors.begin(), factors.end());
    std::string out = factors.front();
    for (std::size_t i = 1; i < factors.size(); ++i)
        out += " x " + factors[i];
    return out;
}

// A sheet of 40 questions takes 120 items: each level's pool is far above
// that. Facile: 9 bases (2 to 10) times 45 products a^m x a^n (m <= n from
// 1 to 9), 28 quotients (m - n >= 2) and 25 powers of powers (m, n from 2 to
// 9, mn <= 20). Standard: 21 bases (2 to 10, a, b, x, y, -2 to -9) times 45
// products, 45 quotients (m >= n) and 25 powers of powers, then 8 exponents
// (2 to 9) times 78 products of two bases (6 pairs of letters, 36 of a
// number and a letter, 36 of numbers) and 93 quotients (12 of letters, 81 of
// numbers). Approfondi: over 90 000 different among 400 000 drawn.
TEST(ReglesLevels, PoolsFarAboveASheetAndKeysTellItemsApart) {
    const std::map<int, std::size_t> pools = {
        {kLevelEasy, 9 * (45 + 28 + 25)},
        {kLevelStandard, 21 * (45 + 45 + 25) + 8 * (78 + 93)},
    };
    for (const int level : {kLevelEasy, kLevelStandard, kLevelDeep}) {
        SCOPED_TRACE(level);
        const auto seen = Candidates(level, 400'000);
        if (pools.contains(level)) {
            EXPECT_EQ(seen.size(), pools.at(level));
        } else {
            EXPECT_GE(seen.size(), 90'000u);
        }
        // One key, one item: a key's questions differ in the order of
        // factors alone, and no two keys share one.
        std::map<std::string, std::string> keyOf;
        for (const auto& [key, questions] : seen) {
            const std::string item = Canonical(*questions.begin());
            for (const std::string& q : questions)
                EXPECT_EQ(Canonical(q), item) << key;
            EXPECT_TRUE(keyOf.emplace(item, key).second) << item << " has two keys";
        }
    }
}

// Over many codes of a level, read back by the checker (not by the
// generator's forms): every form about as often as the others, every
// category of bases and every special case of the level showing up, and
// none of another level's.
TEST(ReglesLevels, EveryFormAsOftenAsTheOthersAndEveryCategoryShowsUp) {
    const std::set<std::string> single = {
        "product: number",          "product: letter",          "product: negative",
        "quotient: number",         "quotient: letter",         "quotient: negative",
        "power of a power: number", "power of a power: letter", "power of a power: negative"};
    std::set<std::string> standard = single;
    standard.insert({"product, one exponent: letters", "product, one exponent: number and letter",
                     "product, one exponent: numbers", "quotient, one exponent: letters",
                     "quotient, one exponent: numbers"});
    std::set<std::string> deep = standard;
    deep.insert(
        {"two rules: number", "two rules: letter", "three rules: number", "three rules: letter"});
    struct Expected {
        int level;
        std::set<std::string> categories;
        std::set<std::string> shows;
    };
    const Expected expected[] = {
        {kLevelEasy, {"product: number", "quotient: number", "power of a power: number"}, {}},
        {kLevelStandard, standard, {"answer a⁰", "answer a¹"}},
        {kLevelDeep, deep, {"answer a⁰", "answer a¹", "negative exponent", "zero exponent asked"}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.level);
        SheetSettings settings;
        settings.questions = 40;
        settings.level = e.level;
        Rng session(static_cast<std::uint64_t>(77 + e.level));
        std::map<std::string, int> forms;
        std::set<std::string> categories;
        std::set<std::string> shows;
        int items = 0;
        for (int n = 0; n < 300; ++n) {
            const Sheet sheet = FirstFormSheet(Kind::Regles, settings, session);
            for (const std::vector<Item>& row : sheet.items) {
                for (const Item& item : row) {
                    const std::optional<ReglesTraits> traits = ReglesTraitsOf(item);
                    ASSERT_TRUE(traits) << item.q << " = " << item.a;
                    ++forms[traits->form];
                    categories.insert(traits->form + ": " + traits->bases);
                    shows.insert(traits->shows.begin(), traits->shows.end());
                    ++items;
                }
            }
        }
        EXPECT_EQ(categories, e.categories);
        EXPECT_EQ(shows, e.shows);
        const double fair = static_cast<double>(items) / static_cast<double>(forms.size());
        for (const auto& [form, count] : forms)
            EXPECT_NEAR(count / fair, 1.0, 0.05) << form;
    }
}

// No item twice on a sheet, nor the same factors in another order.
TEST(ReglesLevels, NoItemTwiceInAnyOrderOnASheet) {
    SheetSettings settings;
    settings.questions = 40;
    Rng session(4242);
    for (int n = 0; n < 2000; ++n) {
        const Sheet sheet = FirstFormSheet(Kind::Regles, settings, session);
        std::set<std::string> items;
        for (const std::vector<Item>& row : sheet.items) {
            for (const Item& item : row)
                EXPECT_TRUE(items.insert(Canonical(item.q)).second) << sheet.ref << ": " << item.q;
        }
    }
}

// The checker refuses what is wrong or out of its level, and takes what is
// right, in both notations.
TEST(ReglesLevels, CheckerVerdicts) {
    struct Case {
        int level;
        const char* q;
        const char* a;
        bool right;
    };
    const Case cases[] = {
        {kLevelEasy, "2⁵ × 2³", "2⁸", true},
        {kLevelEasy, "2⁵ x 2³", "2⁸", true},
        {kLevelEasy, "7 × 7⁴", "7⁵", true},
        {kLevelEasy, "(10³)⁴", "10¹²", true},
        {kLevelEasy, "2⁵ × 2³", "2¹⁵", false},  // wrong
        {kLevelEasy, "2³ × 2⁵", "4⁴", false},   // right value, other base
        {kLevelEasy, "2⁵ × 2³", "256", false},  // not a power
        {kLevelEasy, "2⁶/2⁵", "2¹", false},     // a¹: Standard
        {kLevelEasy, "a² × a³", "a⁵", false},   // a letter: Standard
        {kLevelEasy, "2¹⁰ × 2³", "2¹³", false}, // exponent above 9
        {kLevelStandard, "2⁶/2⁵", "2¹", true},
        {kLevelStandard, "a⁴/a⁴", "a⁰", true},
        {kLevelStandard, "x x x³", "x⁴", true}, // the letter x, point notation
        {kLevelStandard, "a³ × b³", "(ab)³", true},
        {kLevelStandard, "2³ × a³", "(2a)³", true},
        {kLevelStandard, "2³ × 5³", "10³", true},
        {kLevelStandard, "a⁶/b⁶", "(a/b)⁶", true},
        {kLevelStandard, "60⁴/10⁴", "6⁴", true},
        {kLevelStandard, "(−3)⁴ × (−3)²", "(−3)⁶", true},
        {kLevelStandard, "(−2)⁴ × (−2)²", "2⁶", false}, // right value, other base
        {kLevelStandard, "(−3)⁴ × (−3)", "3⁵", false},  // wrong sign
        {kLevelStandard, "2² × 8²", "4⁴", false},       // right value, other exponent
        {kLevelStandard, "a³ × b²", "(ab)³", false},
        {kLevelStandard, "a³ × b³", "a³b³", false},   // not one power
        {kLevelStandard, "a⁻² × a⁵", "a³", false},    // negative exponent: Approfondi
        {kLevelStandard, "(a² × a³)²", "a¹⁰", false}, // a chain: Approfondi
        {kLevelDeep, "a⁻² × a⁵", "a³", true},
        {kLevelDeep, "10⁻³/10²", "10⁻⁵", true},
        {kLevelDeep, "y⁻² × y⁵", "y³", true},
        {kLevelDeep, "((a²)³ × a⁴)/a⁵", "a⁵", true},
        {kLevelDeep, "(x² × x⁻⁵)/(x³)²", "x⁻⁹", true},
        {kLevelDeep, "(a²)³ × a⁴/a⁵", "a⁵", false},     // "/" beside a product
        {kLevelDeep, "a⁶/a²/a", "a³", false},           // two "/"
        {kLevelDeep, "(((2²)³)² × 2)/2", "2¹²", false}, // four rules
        {kLevelDeep, "2² × 2³", "2⁵", false},           // no negative or zero exponent
        {kLevelDeep, "(2⁻⁵)⁵", "2⁻²⁵", false},          // answer below -20
        {kLevelDeep, "y⁻² × y⁵", "y⁻³", false},
    };
    for (const Case& c : cases) {
        const std::string why = test_support::CheckReglesItem(c.level, {c.q, c.a});
        EXPECT_EQ(why.empty(), c.right) << c.level << ": " << c.q << " = " << c.a << ": " << why;
    }
}

} // namespace
} // namespace vx
