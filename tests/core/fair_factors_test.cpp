// Fair draws of products of powers and of decomposition: every version of a
// draw takes the same number of items from each class, every item lies
// within its class's bounds (and, without a calculator, within the bound a
// pupil works to by hand), every answer is right by the tests' own
// arithmetic, and each class holds as many items as it says.
#include "sheets/fair.h"
#include "sheets/kinds.h"
#include "sheets/rows.h"
#include "tests/core/item_arithmetic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace vx {
namespace {

using test_support::CodePoints;
using test_support::Decimal;
using test_support::GroupedDecimalText;
using test_support::ParseDecimal;
using test_support::ParseProduct;
using test_support::Product;

// What the items of one class are, as a teacher would state it: the value,
// how many distinct primes, the largest prime, the largest exponent, how
// many prime factors in all (with repeats), and how many of them are 17 or
// more.
struct ClassBounds {
    std::string_view id;
    std::int64_t lo;
    std::int64_t hi;
    int primesLo;
    int primesHi;
    std::int64_t largestPrimeLo;
    std::int64_t largestPrimeHi;
    int topExponentLo;
    int topExponentHi;
    int factorsLo = 1;
    int largeFactorsHi = 99;
};

struct LevelBounds {
    Kind kind;
    int level;
    bool calculator;
    // The largest value without a calculator, stated in the hand bound; 0
    // when the level keeps to what a pupil does by hand anyway.
    std::int64_t handLimit;
    std::vector<ClassBounds> classes;
};

constexpr std::int64_t kMillion = 1'000'000;

std::vector<ClassBounds> Puiss2Easy() {
    return {{"two", 10, 2'000, 2, 2, 3, 7, 1, 2},
            {"three", 10, 2'000, 3, 3, 5, 7, 1, 2},
            {"cube", 10, 2'000, 2, 3, 3, 7, 3, 3}};
}

std::vector<ClassBounds> Puiss2Standard(std::int64_t hi) {
    return {{"two", 501, hi, 2, 2, 3, 13, 1, 3},
            {"three", 501, hi, 3, 3, 5, 13, 1, 3},
            {"four", 501, hi, 4, 6, 7, 13, 1, 3},
            {"power", 501, hi, 2, 6, 3, 13, 4, 8}};
}

std::vector<ClassBounds> Puiss2Deep(std::int64_t hi) {
    return {{"four", 10'000, hi, 4, 4, 7, 13, 1, 3},
            {"five", 10'000, hi, 5, 6, 11, 13, 1, 3},
            {"power", 10'000, hi, 2, 3, 3, 13, 4, 8}};
}

std::vector<ClassBounds> DecompEasy() {
    return {{"by235", 12, 500, 1, 3, 2, 5, 1, 9, 2}, {"with7", 12, 500, 1, 4, 7, 7, 1, 9, 2}};
}

std::vector<ClassBounds> DecompStandard(std::int64_t hi) {
    return {{"by235", 100, hi, 1, 3, 2, 5, 1, 13, 2},
            {"with7", 100, hi, 1, 4, 7, 7, 1, 13, 2},
            {"with11_13", 100, hi, 1, 6, 11, 13, 1, 13, 2}};
}

std::vector<ClassBounds> DecompDeep(std::int64_t hi) {
    return {{"by235", 100, hi, 1, 3, 2, 5, 1, 13, 2},
            {"with7_13", 100, hi, 1, 6, 7, 13, 1, 13, 2, 0},
            {"with17_23", 100, hi, 2, 7, 17, 23, 1, 13, 2, 1},
            // Proved prime by trying the primes up to 13: below 17 x 17.
            {"prime", 101, 283, 1, 1, 101, 283, 1, 1}};
}

const std::vector<LevelBounds>& AllLevels() {
    static const std::vector<LevelBounds> levels = {
        {Kind::Puiss2, kLevelEasy, true, 0, Puiss2Easy()},
        {Kind::Puiss2, kLevelEasy, false, 0, Puiss2Easy()},
        {Kind::Puiss2, kLevelStandard, true, 10'000, Puiss2Standard(999'998)},
        {Kind::Puiss2, kLevelStandard, false, 10'000, Puiss2Standard(10'000)},
        {Kind::Puiss2, kLevelDeep, true, 100'000, Puiss2Deep(10 * kMillion)},
        {Kind::Puiss2, kLevelDeep, false, 100'000, Puiss2Deep(100'000)},
        {Kind::Decomp, kLevelEasy, true, 0, DecompEasy()},
        {Kind::Decomp, kLevelEasy, false, 0, DecompEasy()},
        {Kind::Decomp, kLevelStandard, true, 1'000, DecompStandard(9'998)},
        {Kind::Decomp, kLevelStandard, false, 1'000, DecompStandard(1'000)},
        {Kind::Decomp, kLevelDeep, true, 2'000, DecompDeep(5'000)},
        {Kind::Decomp, kLevelDeep, false, 2'000, DecompDeep(2'000)},
    };
    return levels;
}

std::ostream& operator<<(std::ostream& out, const LevelBounds& level) {
    return out << KindName(level.kind) << " level " << level.level
               << (level.calculator ? " with" : " without") << " calculator";
}

std::string Utf8(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string Grouped(std::int64_t n) {
    return Utf8(GroupedDecimalText(Decimal::Of(n), false));
}

// Why a product is not of the class, empty when it is.
std::string OutOfBounds(const ClassBounds& c, const Product& p) {
    if (p.value < c.lo || p.value > c.hi)
        return "value out of its class's range";
    int primes = 0;
    int top = 0;
    int factors = 0;
    int large = 0;
    for (const auto& [prime, exponent] : p.factors) {
        ++primes;
        top = std::max(top, exponent);
        factors += exponent;
        large += prime >= 17 ? exponent : 0;
    }
    if (primes < c.primesLo || primes > c.primesHi)
        return "number of distinct primes";
    if (p.factors.back().first < c.largestPrimeLo || p.factors.back().first > c.largestPrimeHi)
        return "largest prime";
    if (top < c.topExponentLo || top > c.topExponentHi)
        return "largest exponent";
    if (factors < c.factorsLo || large > c.largeFactorsHi)
        return "number of prime factors";
    return {};
}

// The item's product and value read from its text, both sides checked
// against each other by the tests' arithmetic; nothing when they disagree.
std::optional<Product> ReadItem(Kind kind, const Item& item) {
    const std::string& productText = kind == Kind::Puiss2 ? item.q : item.a;
    const std::string& valueText = kind == Kind::Puiss2 ? item.a : item.q;
    const std::optional<Product> product = ParseProduct(productText);
    const std::optional<Decimal> value = ParseDecimal(CodePoints(valueText));
    if (!product || product->factors.empty() || !value || value->Whole() != product->value ||
        valueText != Grouped(product->value))
        return std::nullopt;
    return product;
}

// The markup of a product as the rows write it: "2<sup>2</sup> x 3<sup></sup>".
std::string ProductMarkup(const Product& p) {
    std::string out;
    for (const auto& [prime, exponent] : p.factors) {
        out += (out.empty() ? "" : " x ") + std::to_string(prime) + "<sup>" +
               (exponent == 1 ? "" : std::to_string(exponent)) + "</sup>";
    }
    return out;
}

// The bodies of a row of these items, cell by cell as the kind's rows are
// written: "Q =" two tabs apart, answers highlighted, then "<br>".
RowBodies ExpectedRow(Kind kind, const std::vector<Product>& products) {
    RowBodies row;
    for (const Product& p : products) {
        const std::string q = kind == Kind::Puiss2 ? ProductMarkup(p) : Grouped(p.value);
        const std::string a = kind == Kind::Puiss2 ? Grouped(p.value) : ProductMarkup(p);
        const std::string pad = kind == Kind::Puiss2 ? "" : " ";
        const std::string gap = row.question.empty() ? "" : "<tab><tab>";
        row.question += gap + q + " =";
        row.correction += gap + q + " = <cf=jaune>" + pad + a + pad + "<cf=auto>";
    }
    row.question += "<br>";
    row.correction += "<br>";
    return row;
}

// The exponents of 2 to 13, when no other prime divides.
std::optional<Exponents> ExponentsOf(const Product& p) {
    Exponents e{};
    for (const auto& [prime, exponent] : p.factors) {
        const auto at = std::find(kFactorPrimes.begin(), kFactorPrimes.end(), prime);
        if (at == kFactorPrimes.end())
            return std::nullopt;
        e[static_cast<std::size_t>(at - kFactorPrimes.begin())] = exponent;
    }
    return e;
}

// A full row of items that the older rows can hold is the same text as
// theirs.
void ExpectOlderLayout(Kind kind, const std::vector<Product>& products, const RowBodies& row) {
    const auto left = ExponentsOf(products[0]);
    const auto right = ExponentsOf(products[1]);
    if (!left || !right)
        return;
    if (kind == Kind::Puiss2) {
        EXPECT_EQ(row.question, Puiss2QuestionBody(*left, *right));
        EXPECT_EQ(row.correction, Puiss2CorrectionBody(*left, *right));
    } else {
        EXPECT_EQ(row.question, DecompQuestionBody(*left, *right));
        EXPECT_EQ(row.correction, DecompCorrectionBody(*left, *right));
    }
}

std::vector<RowBodies> Draw(Kind kind, std::uint64_t seed, int level, bool calculator, int items) {
    Rng rng(seed);
    return kind == Kind::Puiss2 ? DrawFairPuiss2Rows(rng, level, calculator, items)
                                : DrawFairDecompRows(rng, level, calculator, items);
}

FairLevel LevelOf(const LevelBounds& level) {
    return level.kind == Kind::Puiss2 ? Puiss2FairLevel(level.level, level.calculator)
                                      : DecompFairLevel(level.level, level.calculator);
}

class FairFactorDraws : public ::testing::TestWithParam<LevelBounds> {};

// Over 200 versions of each size of draw, from one item to the most a
// section asks: the same count of each class in every version (the
// quotas), full rows but the last, no item twice, every item of its class
// and right.
TEST_P(FairFactorDraws, EveryVersionTakesTheQuotasOfRightItemsWithinTheirClasses) {
    const LevelBounds& level = GetParam();
    const FairLevel fair = LevelOf(level);
    ASSERT_EQ(fair.classes.size(), level.classes.size());
    const int width = InfoOf(level.kind).rowItems;
    for (const int items : {1, width, 16, kQuestionsRange.max * width}) {
        const std::vector<int> quotas = ClassQuotas(fair.classes, items);
        for (std::uint64_t seed = 1; seed <= 200; ++seed) {
            SCOPED_TRACE(testing::Message() << items << " items, seed " << seed);
            const std::vector<RowBodies> rows =
                Draw(level.kind, seed, level.level, level.calculator, items);
            ASSERT_EQ(rows.size(), static_cast<std::size_t>((items + width - 1) / width));
            std::vector<int> counts(level.classes.size(), 0);
            std::set<std::string> seen;
            for (std::size_t r = 0; r < rows.size(); ++r) {
                const std::size_t expected =
                    r + 1 < rows.size() ? width : items - width * (rows.size() - 1);
                ASSERT_EQ(rows[r].items.size(), expected);
                std::vector<Product> products;
                for (const Item& item : rows[r].items) {
                    EXPECT_TRUE(seen.insert(item.q).second) << item.q << " twice";
                    std::size_t c = 0;
                    while (c < level.classes.size() && level.classes[c].id != item.cls)
                        ++c;
                    ASSERT_LT(c, level.classes.size()) << "class " << item.cls;
                    ++counts[c];
                    const std::optional<Product> product = ReadItem(level.kind, item);
                    ASSERT_TRUE(product) << item.q << " = " << item.a;
                    EXPECT_EQ(OutOfBounds(level.classes[c], *product), "")
                        << item.q << " = " << item.a << " in " << item.cls;
                    if (!level.calculator && level.handLimit > 0) {
                        EXPECT_LE(product->value, level.handLimit) << item.q;
                    }
                    products.push_back(*product);
                }
                const RowBodies expectedRow = ExpectedRow(level.kind, products);
                EXPECT_EQ(rows[r].question, expectedRow.question);
                EXPECT_EQ(rows[r].correction, expectedRow.correction);
                if (products.size() == 2)
                    ExpectOlderLayout(level.kind, products, rows[r]);
            }
            ASSERT_EQ(counts, quotas);
        }
    }
}

// The factors of n among the primes up to 23, and a prime left over up to
// 283; nothing when n has another prime factor.
std::optional<Product> SmallFactors(std::int64_t n) {
    Product p;
    p.value = n;
    for (const std::int64_t prime : {2, 3, 5, 7, 11, 13, 17, 19, 23}) {
        int exponent = 0;
        for (; n % prime == 0; n /= prime)
            ++exponent;
        if (exponent > 0)
            p.factors.emplace_back(prime, exponent);
    }
    if (n > 283 || (n > 1 && !test_support::IsPrime(n)))
        return std::nullopt;
    if (n > 1)
        p.factors.emplace_back(n, 1);
    return p;
}

// Each class holds as many numbers as its capacity says, counted here one
// number at a time; no number is of two classes (else one class could take
// what another counts on). The ids and the hand bound do not change with
// the calculator, and the hand bound states the limit.
TEST_P(FairFactorDraws, CapacitiesAreTheNumbersOfEachClass) {
    const LevelBounds& level = GetParam();
    const FairLevel fair = LevelOf(level);
    const FairLevel other = level.kind == Kind::Puiss2
                                ? Puiss2FairLevel(level.level, !level.calculator)
                                : DecompFairLevel(level.level, !level.calculator);
    EXPECT_EQ(fair.handBound, other.handBound);
    EXPECT_EQ(fair.handBound.empty(), level.handLimit == 0);
    if (level.handLimit > 0) {
        EXPECT_NE(fair.handBound.find(Grouped(level.handLimit)), std::string::npos)
            << fair.handBound;
    }
    std::int64_t hi = 0;
    for (const ClassBounds& c : level.classes)
        hi = std::max(hi, c.hi);
    std::vector<int> counts(level.classes.size(), 0);
    for (std::int64_t n = 2; n <= hi; ++n) {
        const std::optional<Product> p = SmallFactors(n);
        if (!p)
            continue;
        int classes = 0;
        for (std::size_t c = 0; c < level.classes.size(); ++c) {
            if (OutOfBounds(level.classes[c], *p).empty()) {
                ++counts[c];
                ++classes;
            }
        }
        ASSERT_LE(classes, 1) << n << " is of two classes";
    }
    for (std::size_t c = 0; c < level.classes.size(); ++c) {
        EXPECT_EQ(fair.classes[c].id, level.classes[c].id);
        EXPECT_EQ(other.classes[c].id, level.classes[c].id);
        EXPECT_EQ(fair.classes[c].capacity, counts[c]) << fair.classes[c].id;
        EXPECT_GT(fair.classes[c].weight, 0);
        EXPECT_FALSE(fair.classes[c].label.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, FairFactorDraws, ::testing::ValuesIn(AllLevels()),
                         [](const testing::TestParamInfo<LevelBounds>& info) {
                             return std::string(KindName(info.param.kind)) + "_level" +
                                    std::to_string(info.param.level) +
                                    (info.param.calculator ? "_calculator" : "_by_hand");
                         });

// A draw of no item, of more than a section holds, or of a level that is
// none is refused, not looped on.
TEST(FairFactorDraws, RefusesDrawsOutsideTheRanges) {
    struct Case {
        Kind kind;
        int level;
        int items;
    };
    for (const Case c : {Case{Kind::Puiss2, kLevelEasy, 0}, Case{Kind::Decomp, kLevelDeep, 81},
                         Case{Kind::Puiss2, kLevelStandard, -3}}) {
        EXPECT_THROW(Draw(c.kind, 1, c.level, true, c.items), std::invalid_argument);
    }
    for (const Kind kind : {Kind::Puiss2, Kind::Decomp}) {
        for (const int level : {kLevelEasy - 1, kLevelDeep + 1}) {
            EXPECT_THROW(Draw(kind, 1, level, false, 4), std::logic_error);
            EXPECT_THROW(kind == Kind::Puiss2 ? Puiss2FairLevel(level, true)
                                              : DecompFairLevel(level, true),
                         std::logic_error);
        }
    }
}

} // namespace
} // namespace vx
