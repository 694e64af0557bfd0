// The fair draws of both powers-of-ten kinds: every version takes the same
// number of items from each class, every item lies within its class and its
// answer is the question's value, recomputed here by shifting the point.
#include "sheets/fair.h"
#include "sheets/kinds.h"
#include "sheets/rows.h"
#include "tests/core/item_arithmetic.h"
#include "toolkit/commune.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace vx {
namespace {

using test_support::CodePoints;
using test_support::Decimal;
using test_support::Factors;
using test_support::GroupedDecimalText;
using test_support::ParseDecimal;
using test_support::ParsePower;

// What the tests expect of a class: the value's sign, its first significant
// digit, how many significant digits, the exponent of its scientific form,
// and whether the question shows its mantissa outside 1 to 10.
struct Bounds {
    bool negative;
    int firstLow;
    int firstHigh;
    int fewestDigits;
    int mostDigits;
    int lowest;
    int highest;
    bool shifted = false;
};

struct ExpectedClass {
    const char* id;
    Bounds bounds;
};

// With the calculator allowed; without it every exponent, written or of the
// value, keeps within -9 to 9 (HandBounds).
std::vector<ExpectedClass> ExpectedClasses(Kind kind, int level) {
    switch (level) {
    case kLevelEasy:
        return {{"pow10", {false, 1, 1, 1, 1, -3, 6}},
                {"digit_large", {false, 2, 9, 1, 1, 0, 6}},
                {"digit_small", {false, 2, 9, 1, 1, -3, -1}}};
    case kLevelStandard:
        return {{"pow10", {false, 1, 1, 1, 1, -12, 16}},
                {"digit", {false, 2, 9, 1, 1, -12, 16}},
                {"sci_large", {false, 1, 9, 2, 3, 0, 16}},
                {"sci_small", {false, 1, 9, 2, 3, -12, -1}}};
    default: {
        std::vector<ExpectedClass> deep = {{"sci_large", {false, 1, 9, 3, 4, 0, 16}},
                                           {"sci_small", {false, 1, 9, 3, 4, -12, -1}},
                                           {"negative", {true, 1, 9, 3, 4, -12, 16}}};
        if (kind == Kind::P10Nb)
            deep.push_back({"shifted", {false, 1, 9, 2, 2, -12, 16, true}});
        return deep;
    }
    }
}

constexpr int kHandLowest = -9;
constexpr int kHandHighest = 9;

std::vector<ExpectedClass> HandBounds(Kind kind, int level, bool calculator) {
    std::vector<ExpectedClass> classes = ExpectedClasses(kind, level);
    if (!calculator) {
        for (ExpectedClass& c : classes) {
            c.bounds.lowest = std::max(c.bounds.lowest, kHandLowest);
            c.bounds.highest = std::min(c.bounds.highest, kHandHighest);
        }
    }
    return classes;
}

// The power of ten of the first significant digit.
int ScientificExponent(const Decimal& d) {
    return d.exponent + d.Significant() - 1;
}

bool ValueWithin(const Decimal& v, const Bounds& b) {
    const int e = ScientificExponent(v);
    return !v.IsZero() && v.negative == b.negative && v.digits[0] - '0' >= b.firstLow &&
           v.digits[0] - '0' <= b.firstHigh && v.Significant() >= b.fewestDigits &&
           v.Significant() <= b.mostDigits && e >= b.lowest && e <= b.highest;
}

// The digits with their point, not grouped: "0.0035", "1234", "3.52".
std::string Ungrouped(const Decimal& d) {
    const int count = d.Significant();
    if (d.exponent >= 0)
        return d.digits + std::string(static_cast<std::size_t>(d.exponent), '0');
    if (count + d.exponent > 0)
        return d.digits.substr(0, static_cast<std::size_t>(count + d.exponent)) + "." +
               d.digits.substr(static_cast<std::size_t>(count + d.exponent));
    return "0." + std::string(static_cast<std::size_t>(-d.exponent - count), '0') + d.digits;
}

std::u32string Superscript(int n) {
    static constexpr char32_t kDigits[] = {U'⁰', U'¹', U'²', U'³', U'⁴',
                                           U'⁵', U'⁶', U'⁷', U'⁸', U'⁹'};
    std::u32string out = n < 0 ? U"⁻" : U"";
    for (const char c : std::to_string(n < 0 ? -n : n))
        out += kDigits[c - '0'];
    return out;
}

// "m x 10ᵉ" in point notation: a mantissa of 1 left out (the exponent then
// always written), an exponent of 1 after a mantissa not written.
std::u32string PowerForm(const Decimal& mantissa, int exponent) {
    const std::u32string m = (mantissa.negative ? U"−" : U"") + CodePoints(Ungrouped(mantissa));
    if (m == U"1")
        return U"10" + Superscript(exponent);
    return m + U" x 10" + (exponent == 1 ? U"" : Superscript(exponent));
}

// An item read back: its value, and the mantissa and exponent its power form
// shows.
struct ReadItem {
    Decimal value;
    Decimal mantissa;
    int exponent = 0;
};

// Reads the question, works out the answer from it by moving the point and
// compares: why the item is wrong, or empty.
std::string ReadAndCheck(Kind kind, const Item& item, ReadItem& read) {
    const std::u32string q = CodePoints(item.q);
    const std::u32string a = CodePoints(item.a);
    if (kind == Kind::P10Nb) {
        const std::vector<std::u32string> parts = Factors(q);
        const auto power = ParsePower(parts.back());
        if (parts.size() > 2 || !power || power->base != U"10")
            return "question unreadable";
        read.mantissa = Decimal::Of(1);
        if (parts.size() == 2) {
            const auto m = ParseDecimal(parts[0]);
            if (!m)
                return "mantissa unreadable";
            read.mantissa = *m;
        }
        read.exponent = power->exponent;
        if (PowerForm(read.mantissa, read.exponent) != q)
            return "question not written as the sheets write a power form";
        read.value = read.mantissa.TimesPowerOfTen(read.exponent);
        if (GroupedDecimalText(read.value, false) != a)
            return "answer is not the value";
        return {};
    }
    const auto value = ParseDecimal(q);
    if (!value || value->IsZero() || GroupedDecimalText(*value, false) != q)
        return "question not written as the sheets write a decimal";
    read.value = *value;
    read.exponent = ScientificExponent(*value);
    read.mantissa = value->TimesPowerOfTen(-read.exponent);
    if (PowerForm(read.mantissa, read.exponent) != a)
        return "answer is not the scientific form of the question";
    return {};
}

// Why the item is outside its class, or empty.
std::string CheckWithin(const ReadItem& read, const Bounds& b) {
    if (!ValueWithin(read.value, b))
        return "value outside its class";
    const bool scientific = ScientificExponent(read.mantissa) == 0;
    if (!b.shifted)
        return scientific ? std::string() : "mantissa not from 1 to 10";
    // The point moved right no further than the last digit, left at most
    // three places, the written exponent within the class's range.
    if (scientific || read.mantissa.exponent > 0 || ScientificExponent(read.mantissa) < -3)
        return "mantissa not shifted as the class shifts it";
    if (read.exponent < b.lowest || read.exponent > b.highest)
        return "written exponent outside its class";
    return {};
}

const ExpectedClass* ClassOf(const std::vector<ExpectedClass>& classes, const std::string& id) {
    for (const ExpectedClass& c : classes) {
        if (id == c.id)
            return &c;
    }
    return nullptr;
}

std::vector<RowBodies> Draw(Kind kind, Rng& rng, int level, bool calculator, int items) {
    return kind == Kind::P10Nb ? DrawFairP10NbRows(rng, level, calculator, items)
                               : DrawFairNbP10Rows(rng, level, calculator, items);
}

FairLevel LevelOf(Kind kind, int level, bool calculator) {
    return kind == Kind::P10Nb ? P10NbFairLevel(level, calculator)
                               : NbP10FairLevel(level, calculator);
}

struct Setting {
    Kind kind;
    int level;
    bool calculator;
};

std::vector<Setting> EverySetting() {
    std::vector<Setting> settings;
    for (const Kind kind : {Kind::P10Nb, Kind::NbP10}) {
        for (int level = kLevelEasy; level <= kLevelDeep; ++level) {
            for (const bool calculator : {true, false})
                settings.push_back({kind, level, calculator});
        }
    }
    return settings;
}

std::string Name(const Setting& s) {
    return std::string(s.kind == Kind::P10Nb ? "p10nb" : "nbp10") + " level " +
           std::to_string(s.level) + (s.calculator ? " calculator" : " by hand");
}

constexpr int kMostItems = 2 * kQuestionsRange.max;

// Every value of at most four significant digits, both signs, exponents of
// -12 to 16 (more than any class reaches), counted into the classes it
// lies in: how many values each class holds. A value in two classes is
// reported: the repeat rule goes by value, so a shared value would be taken
// from one class by the other.
struct Enumerated {
    std::vector<int> counts;
    std::vector<std::string> shared;
};

Enumerated Enumerate(const std::vector<ExpectedClass>& classes) {
    static const std::vector<std::string> strings = [] {
        std::vector<std::string> all;
        for (int n = 1; n < 10'000; ++n) {
            if (n < 10 || n % 10 != 0)
                all.push_back(std::to_string(n));
        }
        return all;
    }();
    Enumerated out{std::vector<int>(classes.size(), 0), {}};
    for (const bool negative : {false, true}) {
        for (const std::string& digits : strings) {
            for (int e = -12; e <= 16; ++e) {
                const Decimal v{negative, digits, e - static_cast<int>(digits.size()) + 1};
                int in = 0;
                for (std::size_t c = 0; c < classes.size(); ++c) {
                    if (ValueWithin(v, classes[c].bounds)) {
                        ++out.counts[c];
                        ++in;
                    }
                }
                if (in > 1)
                    out.shared.push_back(digits + "e" + std::to_string(e));
            }
        }
    }
    return out;
}

TEST(FairPowersOfTen, ClassesHoldWhatTheyClaimAndShareNothing) {
    for (const Setting& s : EverySetting()) {
        SCOPED_TRACE(Name(s));
        const FairLevel fair = LevelOf(s.kind, s.level, s.calculator);
        const std::vector<ExpectedClass> expected = HandBounds(s.kind, s.level, s.calculator);
        ASSERT_EQ(fair.classes.size(), expected.size());
        const Enumerated enumerated = Enumerate(expected);
        EXPECT_EQ(enumerated.shared, std::vector<std::string>());
        const std::vector<int>& counted = enumerated.counts;
        int total = 0;
        const std::vector<int> most = ClassQuotas(fair.classes, kMostItems);
        for (std::size_t c = 0; c < expected.size(); ++c) {
            EXPECT_EQ(fair.classes[c].id, expected[c].id);
            EXPECT_EQ(fair.classes[c].capacity, counted[c]) << expected[c].id;
            EXPECT_GT(fair.classes[c].weight, 0) << expected[c].id;
            EXPECT_LE(most[c], fair.classes[c].capacity) << expected[c].id;
            EXPECT_FALSE(fair.classes[c].label.empty());
            total += counted[c];
        }
        EXPECT_GE(total, kMostItems);
        // One text whether or not the calculator is allowed; Facile keeps
        // within the hand bound anyway.
        EXPECT_EQ(fair.handBound, LevelOf(s.kind, s.level, !s.calculator).handBound);
        EXPECT_EQ(fair.handBound.empty(), s.level == kLevelEasy);
    }
}

// Over 200 versions of every setting and several sizes: the same count of
// each class in every version (the quotas), rows of two but the last, no
// value twice, each item within its class and its answer exact.
TEST(FairPowersOfTen, EveryVersionTakesTheQuotasOfItsClasses) {
    for (const Setting& s : EverySetting()) {
        const FairLevel fair = LevelOf(s.kind, s.level, s.calculator);
        const std::vector<ExpectedClass> expected = HandBounds(s.kind, s.level, s.calculator);
        const std::vector<int> capacities = Enumerate(expected).counts;
        for (const int items : {1, 2, 7, 16, kMostItems}) {
            SCOPED_TRACE(Name(s) + ", " + std::to_string(items) + " items");
            const std::vector<int> quotas = ClassQuotas(fair.classes, items);
            std::map<std::string, int> wanted;
            ASSERT_EQ(quotas.size(), capacities.size());
            for (std::size_t c = 0; c < quotas.size(); ++c) {
                // More than a class holds would make the draw search for ever.
                ASSERT_EQ(fair.classes[c].id, expected[c].id);
                ASSERT_LE(quotas[c], capacities[c]) << fair.classes[c].id;
                wanted[std::string(fair.classes[c].id)] = quotas[c];
            }
            for (std::uint64_t seed = 1; seed <= 200; ++seed) {
                Rng rng(seed);
                const std::vector<RowBodies> rows = Draw(s.kind, rng, s.level, s.calculator, items);
                ASSERT_EQ(rows.size(), static_cast<std::size_t>((items + 1) / 2));
                std::map<std::string, int> got;
                for (const auto& [id, n] : wanted)
                    got[id] = 0;
                std::set<std::tuple<bool, std::string, int>> values;
                for (std::size_t r = 0; r < rows.size(); ++r) {
                    const std::size_t width = r + 1 < rows.size() ? 2 : 2 - items % 2;
                    ASSERT_EQ(rows[r].items.size(), width) << "row " << r;
                    for (const Item& item : rows[r].items) {
                        ++got[item.cls];
                        const ExpectedClass* c = ClassOf(expected, item.cls);
                        ASSERT_NE(c, nullptr) << item.cls;
                        ReadItem read;
                        const std::string wrong = ReadAndCheck(s.kind, item, read);
                        ASSERT_EQ(wrong, "") << item.q << " = " << item.a;
                        ASSERT_EQ(CheckWithin(read, c->bounds), "") << item.cls << ": " << item.q;
                        const Decimal& v = read.value;
                        ASSERT_TRUE(values.insert({v.negative, v.digits, v.exponent}).second)
                            << "twice: " << item.q;
                    }
                }
                ASSERT_EQ(got, wanted) << "seed " << seed;
            }
        }
    }
}

// The markup of an item as printed in point notation: superscripts as
// <sup>, the minus sign as a hyphen.
std::string MarkupOf(const std::string& plain) {
    std::string out;
    bool sup = false;
    for (const char32_t c : CodePoints(plain)) {
        const int digit = test_support::SuperscriptDigit(c);
        const bool isSup = digit >= 0 || c == test_support::kSuperMinus;
        if (isSup != sup)
            out += isSup ? "<sup>" : "</sup>";
        sup = isSup;
        if (digit >= 0)
            out += static_cast<char>('0' + digit);
        else if (c == test_support::kSuperMinus || c == test_support::kMinus)
            out += '-';
        else
            out += static_cast<char>(c);
    }
    return sup ? out + "</sup>" : out;
}

// The bodies of a row of these kinds from its items: questions "Q = " two
// tabs apart; answers "Q = <cf=jaune> A <cf=auto>", all but the last padded
// to the left half's 111 characters.
RowBodies BodiesOf(const std::vector<Item>& items) {
    RowBodies row;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool last = i + 1 == items.size();
        row.question += MarkupOf(items[i].q) + " = " + (last ? "" : "<tab><tab>");
        const std::string cell =
            MarkupOf(items[i].q) + " = <cf=jaune> " + MarkupOf(items[i].a) + " <cf=auto>";
        row.correction += last ? cell : PadRight(cell, 111);
    }
    row.question += "<br>";
    row.correction += "<br>";
    return row;
}

// The rows are laid out as the kinds' rows of the codes before: the same
// rebuilding gives both, a short last row having one cell.
TEST(FairPowersOfTen, RowsAreTheKindsRows) {
    for (const Setting& s : EverySetting()) {
        SCOPED_TRACE(Name(s));
        Rng old(7);
        UsedItems used;
        const RowBodies before = s.kind == Kind::P10Nb ? DrawP10NbRow(old, used, s.level)
                                                       : DrawNbP10Row(old, used, s.level);
        const RowBodies rebuilt = BodiesOf(before.items);
        EXPECT_EQ(rebuilt.question, before.question);
        EXPECT_EQ(rebuilt.correction, before.correction);
        for (const int items : {3, 16}) {
            Rng rng(static_cast<std::uint64_t>(items));
            for (const RowBodies& row : Draw(s.kind, rng, s.level, s.calculator, items)) {
                const RowBodies expected = BodiesOf(row.items);
                EXPECT_EQ(row.question, expected.question);
                EXPECT_EQ(row.correction, expected.correction);
            }
        }
    }
}

TEST(FairPowersOfTen, RefusesWhatNoDrawHolds) {
    for (const Kind kind : {Kind::P10Nb, Kind::NbP10}) {
        Rng rng(1);
        for (const int items : {0, -1, kMostItems + 1})
            EXPECT_THROW(Draw(kind, rng, kLevelStandard, true, items), std::invalid_argument);
        for (const int level : {0, 4}) {
            EXPECT_THROW(Draw(kind, rng, level, true, 2), std::logic_error);
            EXPECT_THROW(LevelOf(kind, level, false), std::logic_error);
        }
    }
}

} // namespace
} // namespace vx
