// The easy and deep levels of products of powers and of decomposition: the
// pool each level draws from, worked out here from the level's bounds alone,
// is exactly what thousands of sheets show; each random choice of a level
// comes up as often as it should; a pool nearly used up still gives its last
// values; the rows keep the standard level's layout.
#include "markup/markup.h"
#include "sheets/frame.h"
#include "sheets/rows.h"
#include "sheets/sheet.h"
#include "tests/core/item_arithmetic.h"

#include "tests/core/sheet_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace vx {
namespace {

using test_support::CodePoints;
using test_support::FirstFormSheet;
using test_support::ParseDecimal;
using test_support::ParseProduct;

// The primes of n with their exponents, by trial division.
std::vector<std::pair<std::int64_t, int>> Factorise(std::int64_t n) {
    std::vector<std::pair<std::int64_t, int>> factors;
    for (std::int64_t d = 2; d * d <= n; ++d) {
        if (n % d != 0)
            continue;
        factors.emplace_back(d, 0);
        for (; n % d == 0; n /= d)
            ++factors.back().second;
    }
    if (n > 1)
        factors.emplace_back(n, 1);
    return factors;
}

// What a level may ask, by its bounds: each question as a value, with the
// category of the level's draw it belongs to.
std::map<std::int64_t, std::string> Allowed(Kind kind, int level) {
    std::map<std::int64_t, std::string> allowed;
    if (kind == Kind::Puiss2) {
        const std::int64_t lo = level == kLevelEasy ? 10 : 10'000;
        const std::int64_t hi = level == kLevelEasy ? 2'000 : 10'000'000;
        const int primesUpTo13[] = {2, 3, 5, 7, 11, 13};
        // Every choice of exponents 0 to 8 of the primes up to 13.
        for (int code = 0; code < 9 * 9 * 9 * 9 * 9 * 9; ++code) {
            std::int64_t value = 1;
            int primes = 0;
            int top = 0;
            std::int64_t largestPrime = 0;
            for (int i = 0, c = code; i < 6 && value <= hi; ++i, c /= 9) {
                const int e = c % 9;
                for (int k = 0; k < e; ++k)
                    value *= primesUpTo13[i];
                if (e > 0) {
                    ++primes;
                    top = std::max(top, e);
                    largestPrime = primesUpTo13[i];
                }
            }
            if (value < lo || value > hi)
                continue;
            if (level == kLevelEasy && largestPrime <= 7 && (primes == 2 || primes == 3) &&
                top <= 3)
                allowed[value] = primes == 2 ? "two primes" : "three primes";
            if (level == kLevelDeep && primes >= 4 && top <= 3)
                allowed[value] = "four to six primes";
            if (level == kLevelDeep && (primes == 2 || primes == 3) && top >= 4)
                allowed[value] = "an exponent from 4 to 8";
        }
        return allowed;
    }
    const std::int64_t lo = level == kLevelEasy ? 12 : 1'000;
    const std::int64_t hi = level == kLevelEasy ? 500 : 99'999;
    for (std::int64_t n = lo; n <= hi; ++n) {
        const auto f = Factorise(n);
        const bool prime = f.size() == 1 && f[0].second == 1;
        if (level == kLevelEasy && !prime && f.back().first <= 7)
            allowed[n] = std::to_string(f.size()) + " distinct primes";
        if (level == kLevelDeep && prime && n < 97 * 97)
            allowed[n] = "prime";
        if (level == kLevelDeep && !prime && f.back().first >= 17 && f.back().first <= 97) {
            int large = 0;
            for (const auto& [p, e] : f)
                large += p >= 17 ? e : 0;
            allowed[n] = large == 1 ? "one factor from 17 to 97" : "several from 17 to 97";
        }
    }
    return allowed;
}

std::int64_t QuestionValue(Kind kind, const Item& item) {
    if (kind == Kind::Puiss2) {
        const auto product = ParseProduct(item.q);
        return product ? product->value : -1;
    }
    const auto number = ParseDecimal(CodePoints(item.q));
    return number && number->Whole() ? *number->Whole() : -1;
}

struct LevelPool {
    Kind kind;
    int level;
    std::size_t size;                     // distinct questions the level can draw
    int sheets;                           // enough to show every one of them
    std::map<std::string, double> shares; // of the items, by category, within ±0.02
};

void PrintTo(const LevelPool& pool, std::ostream* os) {
    *os << KindName(pool.kind) << " level " << pool.level;
}

class FactorLevelPools : public ::testing::TestWithParam<LevelPool> {};

// Every allowed value shows up, and nothing else: the pool is exactly what
// the bounds allow, and every category is drawn as often as it should be.
TEST_P(FactorLevelPools, SheetsShowTheWholePoolAndEveryCategory) {
    const LevelPool& expected = GetParam();
    const std::map<std::int64_t, std::string> allowed = Allowed(expected.kind, expected.level);
    EXPECT_EQ(allowed.size(), expected.size);
    // A sheet of the most questions takes two items a row, none twice. The
    // easy levels' bounds allow 94 questions: enough, if not twice as many.
    EXPECT_GE(allowed.size(), 2u * static_cast<std::size_t>(kQuestionsRange.max));

    SheetSettings settings;
    settings.questions = kQuestionsRange.max;
    settings.level = expected.level;
    Rng session(20260 + 10 * static_cast<std::uint64_t>(expected.kind) + expected.level);
    std::set<std::int64_t> seen;
    std::map<std::string, int> counts;
    int items = 0;
    for (int n = 0; n < expected.sheets; ++n) {
        const Sheet sheet = FirstFormSheet(expected.kind, settings, session);
        for (const auto& row : sheet.items) {
            for (const Item& item : row) {
                const std::int64_t value = QuestionValue(expected.kind, item);
                const auto at = allowed.find(value);
                ASSERT_NE(at, allowed.end()) << sheet.ref << ": " << item.q << " not allowed";
                seen.insert(value);
                ++counts[at->second];
                ++items;
            }
        }
    }
    EXPECT_EQ(seen.size(), allowed.size()) << "values of the pool never drawn";
    for (const auto& [category, share] : expected.shares)
        EXPECT_NEAR(static_cast<double>(counts[category]) / items, share, 0.02) << category;
    std::set<std::string> categories;
    for (const auto& [value, category] : allowed)
        categories.insert(category);
    for (const std::string& category : categories)
        EXPECT_GT(counts[category], 0) << category << " never drawn";
}

INSTANTIATE_TEST_SUITE_P(
    EasyAndDeep, FactorLevelPools,
    ::testing::Values(LevelPool{Kind::Puiss2, kLevelEasy, 94, 500, {}},
                      LevelPool{Kind::Puiss2,
                                kLevelDeep,
                                3319,
                                5000,
                                {{"four to six primes", 0.5}, {"an exponent from 4 to 8", 0.5}}},
                      LevelPool{Kind::Decomp, kLevelEasy, 94, 500, {}},
                      LevelPool{Kind::Decomp,
                                kLevelDeep,
                                16166,
                                5000,
                                {{"prime", 0.1},
                                 {"one factor from 17 to 97", 0.45},
                                 {"several from 17 to 97", 0.45}}}),
    [](const auto& info) {
        return std::string(KindName(info.param.kind)) + "_level" + std::to_string(info.param.level);
    });

// A pool nearly used up still gives its last values at once, and a pool used
// up is said so instead of drawing for ever.
TEST(FactorLevelPools, LastValuesOfAPoolComeOut) {
    std::vector<std::int64_t> pool;
    for (const auto& [value, category] : Allowed(Kind::Decomp, kLevelEasy))
        pool.push_back(value);
    ASSERT_EQ(pool.size(), 94u);
    // Leave out two values from different places of the pool, in turn.
    for (const std::size_t keep : {std::size_t{0}, std::size_t{40}, std::size_t{92}}) {
        UsedItems used;
        used.Add("P1 key of another kind");
        for (std::size_t i = 0; i < pool.size(); ++i) {
            if (i != keep && i != keep + 1)
                used.Add(std::to_string(pool[i]));
        }
        Rng rng(keep);
        const RowBodies row = DrawDecompRow(rng, used, kLevelEasy);
        ASSERT_EQ(row.items.size(), 2u);
        std::set<std::int64_t> drawn;
        for (const Item& item : row.items)
            drawn.insert(QuestionValue(Kind::Decomp, item));
        EXPECT_EQ(drawn, (std::set<std::int64_t>{pool[keep], pool[keep + 1]}));
        EXPECT_THROW(DrawDecompRow(rng, used, kLevelEasy), std::logic_error);
    }

    // With a few values free, each of them comes up.
    const std::vector<std::int32_t> small = {4, 6, 8, 9, 10, 12};
    std::set<std::int32_t> drawn;
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        UsedItems used;
        for (const char* key : {"4", "9", "12"})
            used.Add(key);
        Rng rng(seed);
        drawn.insert(DrawPoolValue(small, rng, used));
    }
    EXPECT_EQ(drawn, (std::set<std::int32_t>{6, 8, 10}));
}

// The rows of the easy and deep levels are laid out as the standard level's:
// the same tabs between the two items, the answer highlighted after the
// question repeated, and the items as the rows show them.
TEST(FactorLevelRows, StandardLayoutWithTheItemsShown) {
    for (const Kind kind : {Kind::Puiss2, Kind::Decomp}) {
        // Products of powers highlight the value tight, decomposition with blanks.
        const std::string open = kind == Kind::Puiss2 ? " = <cf=jaune>" : " = <cf=jaune> ";
        const std::string close = kind == Kind::Puiss2 ? "<cf=auto>" : " <cf=auto>";
        for (const int level : {kLevelEasy, kLevelDeep}) {
            SCOPED_TRACE(std::string(KindName(kind)) + " level " + std::to_string(level));
            Rng rng(7 + static_cast<std::uint64_t>(level));
            UsedItems used;
            int primes = 0;
            for (int q = 0; q < kQuestionsRange.max; ++q) {
                const RowBodies row = kind == Kind::Puiss2 ? DrawPuiss2Row(rng, used, level)
                                                           : DrawDecompRow(rng, used, level);
                ASSERT_EQ(row.items.size(), 2u);
                const std::size_t qTab = row.question.find("<tab><tab>");
                const std::size_t cTab = row.correction.find("<tab><tab>");
                ASSERT_TRUE(row.question.ends_with(" =<br>") && row.correction.ends_with("<br>"));
                const std::string questions[] = {
                    row.question.substr(0, qTab),
                    row.question.substr(qTab + 10, row.question.size() - qTab - 14)};
                const std::string corrections[] = {
                    row.correction.substr(0, cTab),
                    row.correction.substr(cTab + 10, row.correction.size() - cTab - 14)};
                for (std::size_t i = 0; i < 2; ++i) {
                    ASSERT_TRUE(questions[i].ends_with(" =")) << row.question;
                    const std::string shown = questions[i].substr(0, questions[i].size() - 2);
                    const std::string& c = corrections[i];
                    ASSERT_TRUE(c.starts_with(shown + open) && c.ends_with(close)) << c;
                    const std::string answer =
                        c.substr(shown.size() + open.size(),
                                 c.size() - shown.size() - open.size() - close.size());
                    EXPECT_EQ(PlainItemText(shown), row.items[i].q);
                    EXPECT_EQ(PlainItemText(answer), row.items[i].a);
                    EXPECT_EQ(answer.find("  "), std::string::npos) << answer;
                    primes += row.items[i].a == "nombre premier";
                }
            }
            EXPECT_EQ(primes > 0, kind == Kind::Decomp && level == kLevelDeep);
        }
    }
}

} // namespace
} // namespace vx
