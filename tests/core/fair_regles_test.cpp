// Fair draws of the rules of calculation: every version takes the same
// number of items from each class, every item's bases and exponents lie
// within its class, no answer is a⁰ or a¹, each answer is worked out again
// from the question (item_checks.h), and each class's capacity is counted
// by enumerating the bases and exponents its bounds allow.
#include "markup/markup.h"
#include "sheets/fair.h"
#include "sheets/rows.h"
#include "tests/core/item_arithmetic.h"
#include "tests/core/item_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vx {
namespace {

using test_support::CodePoints;
using test_support::kMinus;
using test_support::kSuperMinus;
using test_support::ParseSuperscript;
using test_support::SuperscriptDigit;

// A base as printed: a number, a letter or a negative number in parentheses.
struct Atom {
    enum Type { Number, Letter, Negative } type = Number;
    int value = 0; // a number's, or the size of a negative one
    char32_t letter = 0;
    // Compares type, size and letter together, so 2 and (−2) are different bases. DistinctAtoms
    // and CountBases rely on this.
    bool operator==(const Atom&) const = default;
};

// An item's question read back: its shape with every base written "B" and
// every exponent "^" ("(B^)^xB^"), its exponents in the order written (1
// where a base has none), its bases.
struct Shape {
    std::string signature;
    // Exponents of parentheses are in the list as well, at the place where they are written:
    // "(8³)⁴" gives 3, 4.
    std::vector<int> exponents;
    std::vector<Atom> atoms;
};

bool IsSuper(char32_t c) {
    return SuperscriptDigit(c) >= 0 || c == kSuperMinus;
}

// Reads from left to right, adding to the signature, the exponents and the bases as it goes.
// "(y⁻³)⁻³/y⁷" gives "(B^)^/B^", the exponents −3, −3, 7 and the base y twice. A character it does
// not know gives nullopt.
std::optional<Shape> ReadShape(std::string_view text) {
    const std::u32string t = CodePoints(text);
    Shape shape;
    // The exponent written at i, if any; i moves past it.
    const auto exponent = [&](std::size_t& i) -> std::optional<int> {
        // Takes the whole run of superscript characters at once, so "¹⁸" is 18 and not 1 then 8.
        // With no run, i stays where it was and the caller decides what a missing exponent means.
        std::size_t end = i;
        while (end < t.size() && IsSuper(t[end]))
            ++end;
        if (end == i)
            return std::nullopt;
        const auto e = ParseSuperscript(std::u32string_view(t).substr(i, end - i));
        i = end;
        return e;
    };
    for (std::size_t i = 0; i < t.size();) {
        const char32_t c = t[i];
        Atom atom;
        // A parenthesis opens a negative base only when a minus follows it directly. In "((−2)³)⁶"
        // the first one is therefore part of the shape and the second starts the base, which gives
        // "(B^)^" as for a positive base.
        if (c == '(' && i + 1 < t.size() && t[i + 1] == kMinus) {
            std::size_t j = i + 2;
            while (j < t.size() && t[j] >= '0' && t[j] <= '9')
                atom.value = atom.value * 10 + static_cast<int>(t[j++] - '0');
            // At least one digit and the closing parenthesis are required; "(−)" or an unclosed
            // "(−2" is refused.
            if (j == i + 2 || j >= t.size() || t[j] != ')')
                return std::nullopt;
            atom.type = Atom::Negative;
            // Moves past the closing parenthesis, so that the exponent read at the end of the loop
            // is the one written on the whole negative base.
            i = j + 1;
        } else if (c >= '0' && c <= '9') {
            while (i < t.size() && t[i] >= '0' && t[i] <= '9')
                atom.value = atom.value * 10 + static_cast<int>(t[i++] - '0');
        } else if (c == ' ') {
            ++i;
            continue;
        } else if (c == 'a' || c == 'b' || c == 'x' || c == 'y') {
            // The letter x and the product's sign look alike and are told apart by the spaces
            // around them. In "x² x x³" the first x starts the text and the last is followed by
            // its exponent, so both are bases; the middle one, with a space on each side, is the
            // sign.
            if (c == 'x' && i > 0 && t[i - 1] == ' ' && i + 1 < t.size() &&
                t[i + 1] == ' ') { // the product's sign " x "
                shape.signature += 'x';
                ++i;
                continue;
            }
            atom = {Atom::Letter, 0, c};
            ++i;
        } else if (c == '(' || c == ')' || c == '/') {
            shape.signature += static_cast<char>(c);
            ++i;
            // After a parenthesis, a missing exponent adds nothing to the signature, whereas a
            // bare base gets "^" and 1. This is why the outer pair of kThreeRules has no "^" after
            // it.
            if (c == ')') {
                if (const auto e = exponent(i)) {
                    shape.signature += '^';
                    shape.exponents.push_back(*e);
                }
            }
            continue;
        } else {
            return std::nullopt;
        }
        // Every kind of base ends up here and is written the same way, with an exponent of 1 if
        // none is printed: "7⁵/7" becomes "B^/B^" with 5, 1. One signature thus covers a rule
        // whatever its bases.
        shape.atoms.push_back(atom);
        shape.signature += "B^";
        shape.exponents.push_back(exponent(i).value_or(1));
    }
    return shape;
}

// --- The classes, as the tests read their bounds ------------------------------

constexpr std::string_view kProduct = "B^xB^";
constexpr std::string_view kQuotient = "B^/B^";
constexpr std::string_view kPower = "(B^)^";
constexpr std::string_view kPowerTimes = "(B^)^xB^";
constexpr std::string_view kPowerOver = "(B^)^/B^";
// Four exponents, in the order inner power, outer power, factor, divisor. AnswerOf and the chain3
// bounds index them in this order.
constexpr std::string_view kThreeRules = "((B^)^xB^)/B^";

// The answer's exponent worked out from the question's exponents; two
// bases of one exponent keep it.
int AnswerOf(std::string_view signature, const std::vector<int>& e, bool twoBases) {
    // Comes before the signature tests because 3⁶ x 8⁶ has the shape of a product, yet its answer
    // 24⁶ keeps the 6 instead of adding to 12. Taking the first exponent is enough, as the classes
    // with two bases require equal ones.
    if (twoBases)
        return e[0];
    if (signature == kProduct)
        return e[0] + e[1];
    if (signature == kQuotient)
        return e[0] - e[1];
    if (signature == kPower)
        return e[0] * e[1];
    if (signature == kPowerTimes)
        return e[0] * e[1] + e[2];
    // For (y⁻³)⁻³/y⁷ this gives 9 − 7 = 2, the answer y².
    if (signature == kPowerOver)
        return e[0] * e[1] - e[2];
    // What is left is kThreeRules, which needs four exponents. A new signature needs its own
    // branch above, or it would be worked out with this formula.
    return e[0] * e[1] + e[2] - e[3];
}

using Exponents = std::function<bool(const std::vector<int>&)>;
using Bases = std::function<bool(const std::vector<Atom>&)>;

// Bounds on bases and on exponents are kept apart, so a class's capacity is the product of the two
// counts.
struct Spec {
    Bases bases;   // over the distinct bases, in the order written
    int baseCount; // how many distinct bases (or pairs) it takes
    // The keys are views of the signature constants above, which live as long as the program. A
    // view of a temporary string would dangle here.
    std::map<std::string_view, Exponents> shapes;
};

bool In(int v, int lo, int hi) {
    return lo <= v && v <= hi;
}
bool AllIn(const std::vector<int>& e, int lo, int hi) {
    return std::all_of(e.begin(), e.end(), [&](int v) { return In(v, lo, hi); });
}

// Receives distinct bases, so "9 x 9⁵" arrives as a single 9 and passes, while two different bases
// fail on the size. Nine numbers qualify, 2 to 10.
bool NumberBase(const std::vector<Atom>& a) {
    return a.size() == 1 && a[0].type == Atom::Number && In(a[0].value, 2, 10);
}
bool LetterBase(const std::vector<Atom>& a) {
    return a.size() == 1 && a[0].type == Atom::Letter;
}
bool NegativeBase(const std::vector<Atom>& a) {
    return a.size() == 1 && a[0].type == Atom::Negative && In(a[0].value, 2, 9);
}
// 9 numbers, 4 letters and 8 negatives make the 21 bases given to the deep single rules.
bool AnyBase(const std::vector<Atom>& a) {
    return NumberBase(a) || LetterBase(a) || NegativeBase(a);
}
// Chains take no negative base, which leaves 9 + 4 = 13.
bool ChainBase(const std::vector<Atom>& a) {
    return NumberBase(a) || LetterBase(a);
}

// Facile's and Standard's single rules, exponents up to `largest`, powers
// of powers up to `power`.
std::map<std::string_view, Exponents> SingleRules(int largest, int power) {
    // These bounds already rule out answers a⁰ and a¹: a product's exponents add up to at least 2,
    // a quotient's differ by at least 2, and a power of a power gives at least 2 x 2 = 4. The cap
    // of 20 accepts 3 x 6 = 18 and refuses 3 x 7 = 21.
    return {{kProduct, [=](const auto& e) { return AllIn(e, 1, largest); }},
            {kQuotient, [=](const auto& e) { return AllIn(e, 1, largest) && e[0] - e[1] >= 2; }},
            {kPower, [=](const auto& e) { return AllIn(e, 2, power) && e[0] * e[1] <= 20; }}};
}

// Neither 0 nor 1 may stand in a power of a power, since either would make one of the two steps
// trivial.
bool ChainPower(int e) {
    return In(e, -3, -1) || In(e, 2, 5);
}
// Here 1 is allowed and is printed as a bare base; 0 alone is left out.
bool ChainPlain(int e) {
    return In(e, -4, 9) && e != 0;
}

std::map<std::string, Spec> SpecsOf(int level) {
    // Picks one rule out of SingleRules. The shape must be one of its three keys, because the
    // brackets would give an empty function for another one, and calling that throws.
    const auto single = [](std::string_view shape, int largest, int power) {
        return std::map<std::string_view, Exponents>{{shape, SingleRules(largest, power)[shape]}};
    };
    switch (level) {
    case kLevelEasy:
        return {{"product", {NumberBase, 9, single(kProduct, 6, 4)}},
                {"quotient", {NumberBase, 9, single(kQuotient, 6, 4)}},
                {"power", {NumberBase, 9, single(kPower, 6, 4)}}};
    case kLevelStandard:
        // Numbers have one class for each rule, while letters and negative bases have one class
        // each for the three rules together. The base counts must match what CountBases finds.
        return {{"product", {NumberBase, 9, single(kProduct, 9, 9)}},
                {"quotient", {NumberBase, 9, single(kQuotient, 9, 9)}},
                {"power", {NumberBase, 9, single(kPower, 9, 9)}},
                {"letter", {LetterBase, 4, SingleRules(9, 9)}},
                {"negative", {NegativeBase, 8, SingleRules(9, 9)}}};
    default:
        break;
    }
    // Both powers carry the same exponent, from 2 to 9, which is what lets two different bases be
    // joined into one.
    const auto equal = [](const auto& e) { return e[0] == e[1] && In(e[0], 2, 9); };
    // The inner product is held to 20 in size, and the last exponent has its own range. The final
    // answer is not bounded here: AnswerFits does that for counted and drawn items alike.
    const auto chain2 = [](const auto& e) {
        return ChainPower(e[0]) && ChainPower(e[1]) && ChainPlain(e[2]) &&
               std::abs(e[0] * e[1]) <= 20;
    };
    // The single rules of this level each ask for something zero or negative, in an exponent or in
    // a quotient's difference, so they do not repeat Standard's items. A product needs its smaller
    // exponent at 0 or below: 8⁻⁶ x 8 is in, 8² x 8³ is not.
    return {
        {"product",
         {AnyBase,
          21,
          {{kProduct,
            [](const auto& e) { return AllIn(e, -9, 9) && std::min(e[0], e[1]) <= 0; }}}}},
        {"quotient",
         {AnyBase,
          21,
          {{kQuotient,
            [](const auto& e) {
                // One of three things suffices: b⁵/b⁰ passes by its zero exponent, and 7²/7⁵ by
                // its difference of −3 although both exponents are positive.
                return AllIn(e, -9, 9) && (e[0] <= 0 || e[1] <= 0 || e[0] - e[1] <= 0);
            }}}}},
        {"power",
         {AnyBase,
          21,
          {{kPower,
            [](const auto& e) {
                // Skips 0 and 1 on both levels of the power. At least one exponent must then be
                // negative: ((−2)⁻¹)⁻⁸ passes, with a product of 8.
                const auto ok = [](int v) { return In(v, -9, -1) || In(v, 2, 9); };
                return ok(e[0]) && ok(e[1]) && std::abs(e[0] * e[1]) <= 20 &&
                       (e[0] < 0 || e[1] < 0);
            }}}}},
        {"eqproduct",
         {[](const std::vector<Atom>& a) {
              if (a.size() != 2)
                  return false;
              const bool number0 = a[0].type == Atom::Number && In(a[0].value, 2, 10);
              const bool number1 = a[1].type == Atom::Number && In(a[1].value, 2, 10);
              const bool letter0 = a[0].type == Atom::Letter;
              const bool letter1 = a[1].type == Atom::Letter;
              // Fixes one order for each pair: letters in alphabetical order, a number before a
              // letter, the smaller number first. 3⁶ x 8⁶ is accepted and 8⁶ x 3⁶ is not, which
              // gives the 6 + 36 + 36 pairs of the base count.
              return (letter0 && letter1 && a[0].letter < a[1].letter) || (number0 && letter1) ||
                     (number0 && number1 && a[0].value < a[1].value);
          },
          6 + 9 * 4 + 36,
          {{kProduct, equal}}}},
        {"eqquotient",
         {[](const std::vector<Atom>& a) {
              if (a.size() != 2)
                  return false;
              // A quotient changes when its bases are swapped, so a/b and b/a both count: 4 x 3 =
              // 12 pairs.
              if (a[0].type == Atom::Letter && a[1].type == Atom::Letter)
                  return a[0].letter != a[1].letter;
              // The division must come out whole, with divisor and result both from 2 to 10, hence
              // 9 x 9 = 81 pairs; 24⁶/8⁶ = 3⁶ is one. The divisor's range is tested before the
              // remainder is taken, which keeps a zero from reaching it.
              return a[0].type == Atom::Number && a[1].type == Atom::Number &&
                     In(a[1].value, 2, 10) && a[0].value % a[1].value == 0 &&
                     In(a[0].value / a[1].value, 2, 10);
          },
          12 + 81,
          {{kQuotient, equal}}}},
        {"chain2", {ChainBase, 13, {{kPowerTimes, chain2}, {kPowerOver, chain2}}}},
        {"chain3",
         {ChainBase,
          13,
          {{kThreeRules,
            [](const auto& e) {
                // The numerator has to stay within 20 too, before the division brings it down:
                // with 4, 5, 3, 5 the answer would be 18, but 20 + 3 = 23 is passed on the way, so
                // the item is refused.
                return ChainPower(e[0]) && ChainPower(e[1]) && ChainPlain(e[2]) &&
                       ChainPlain(e[3]) && std::abs(e[0] * e[1]) <= 20 &&
                       std::abs(e[0] * e[1] + e[2]) <= 20;
            }}}}},
    };
}

// No answer a⁰ or a¹, and every answer, and every power a chain passes
// through, within -20 to 20.
bool AnswerFits(std::string_view signature, const std::vector<int>& e, bool twoBases) {
    // Needed on top of the class bounds, which let some chains through: (a²)³/a⁶ satisfies chain2
    // but its answer is a⁰.
    const int answer = AnswerOf(signature, e, twoBases);
    return answer != 0 && answer != 1 && std::abs(answer) <= 20;
}

// Keeps the order of first appearance. The two-base classes compare the first base with the
// second, so sorting here would hide a pair written the wrong way round.
std::vector<Atom> DistinctAtoms(const std::vector<Atom>& atoms) {
    std::vector<Atom> out;
    for (const Atom& a : atoms) {
        if (std::find(out.begin(), out.end(), a) == out.end())
            out.push_back(a);
    }
    return out;
}

// The exponents of one shape that its class allows, a product's two in
// either order counted once.
int CountExponents(std::string_view signature, const Exponents& allowed, bool twoBases) {
    // The number of exponents follows from the shape, and it must match what the bounds and
    // AnswerOf index: four for three rules, three for the two chains, two for the rest.
    const std::size_t arity = signature == kThreeRules                              ? 4
                              : signature == kPowerTimes || signature == kPowerOver ? 3
                                                                                    : 2;
    int count = 0;
    // The search runs from −20 to 20 in each place, wider than the class bounds, which stay
    // between −9 and 9. With four places that makes 41⁴, about 2.8 million cases.
    std::vector<int> e(arity, -20);
    for (;;) {
        // The order test drops the mirror image of a product, so 2, 5 is counted and 5, 2 is
        // skipped. It does not disturb two-base products, whose exponents are equal.
        if ((signature != kProduct || e[0] <= e[1]) && allowed(e) &&
            AnswerFits(signature, e, twoBases))
            ++count;
        std::size_t k = 0;
        // Counts like an odometer: places at 20 go back to −20 and the next one moves up by one.
        // When all have rolled over, k reaches arity and the search is done; testing k first keeps
        // e[k] within the vector.
        while (k < arity && e[k] == 20)
            e[k++] = -20;
        if (k == arity)
            return count;
        ++e[k];
    }
}

// Every base the classes might take: numbers 1 to 100, the four letters,
// -1 to -10.
std::vector<Atom> AllAtoms() {
    std::vector<Atom> atoms;
    // Goes up to 100 because the largest dividend of eqquotient is 10 x 10. The 1 and the
    // negatives of size 1 and 10 lie outside the classes, so that a bound loosened by one shows up
    // in the count.
    for (int v = 1; v <= 100; ++v)
        atoms.push_back({Atom::Number, v, 0});
    for (const char32_t c : {U'a', U'b', U'x', U'y'})
        atoms.push_back({Atom::Letter, 0, c});
    for (int v = 1; v <= 10; ++v)
        atoms.push_back({Atom::Negative, v, 0});
    return atoms;
}

// Tries each base alone and each ordered pair of different ones. A test of bases looks at the size
// first, so a one-base class gets nothing from the pairs, nor a two-base class from the single
// bases.
int CountBases(const Bases& bases) {
    const std::vector<Atom> all = AllAtoms();
    int count = 0;
    for (const Atom& a : all) {
        count += bases({a}) ? 1 : 0;
        for (const Atom& b : all)
            count += !(a == b) && bases({a, b}) ? 1 : 0;
    }
    return count;
}

TEST(FairRegles, CapacitiesAreTheEnumeratedItemsOfEachClass) {
    for (const int level : {kLevelEasy, kLevelStandard, kLevelDeep}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        const FairLevel fair = ReglesFairLevel(level, false);
        const std::map<std::string, Spec> specs = SpecsOf(level);
        ASSERT_EQ(fair.classes.size(), specs.size());
        int total = 0;
        for (const ItemClass& c : fair.classes) {
            ASSERT_TRUE(specs.contains(std::string(c.id))) << c.id;
            const Spec& spec = specs.at(std::string(c.id));
            // Checks the hand-written base count before it is used as a factor in the capacity
            // below.
            EXPECT_EQ(CountBases(spec.bases), spec.baseCount) << c.id;
            int exponents = 0;
            // A class may have several shapes, whose counts add up. The prefix "eq" of the class
            // name marks the two-base classes, so a new one must carry it too.
            for (const auto& [signature, allowed] : spec.shapes)
                exponents += CountExponents(signature, allowed, c.id.starts_with("eq"));
            // For Easy's product, exponents 1 to 6 make 21 unordered pairs, and 9 bases x 21 =
            // 189.
            EXPECT_EQ(c.capacity, spec.baseCount * exponents) << c.id;
            total += c.capacity;
        }
        EXPECT_GE(total, kQuestionsRange.max * 3);
        // Nothing is worked out to a number: the calculator changes nothing.
        const FairLevel calculator = ReglesFairLevel(level, true);
        // Both ranges are passed with their ends, so a difference in the number of classes fails
        // as well as one in their content.
        EXPECT_TRUE(std::equal(fair.classes.begin(), fair.classes.end(), calculator.classes.begin(),
                               calculator.classes.end(),
                               [](const ItemClass& a, const ItemClass& b) {
                                   return a.id == b.id && a.label == b.label &&
                                          a.weight == b.weight && a.capacity == b.capacity;
                               }));
        EXPECT_TRUE(fair.handBound.empty());
    }
}

TEST(FairRegles, EveryVersionTakesTheQuotasWithinItsClassesAndExactAnswers) {
    for (const int level : {kLevelEasy, kLevelStandard, kLevelDeep}) {
        const std::map<std::string, Spec> specs = SpecsOf(level);
        for (const bool calculator : {false, true}) {
            const FairLevel fair = ReglesFairLevel(level, calculator);
            // Rows hold three items: 1, 2 and 16 leave a short last row, 3 and 120 fill theirs,
            // and 120 is the largest count the draw accepts.
            for (const int items : {1, 2, 3, 16, 120}) {
                SCOPED_TRACE(testing::Message() << "level " << level << ", calculator "
                                                << calculator << ", " << items << " items");
                const std::vector<int> quotas = ClassQuotas(fair.classes, items);
                std::map<std::string, int> expected;
                for (std::size_t c = 0; c < quotas.size(); ++c) {
                    EXPECT_LE(quotas[c], fair.classes[c].capacity);
                    // Only classes that get an item are expected, to match counts, which has no
                    // entry for the others.
                    if (quotas[c] > 0)
                        expected[std::string(fair.classes[c].id)] = quotas[c];
                }
                for (std::uint64_t seed = 1; seed <= 200; ++seed) {
                    Rng rng(seed);
                    const std::vector<RowBodies> rows =
                        DrawFairReglesRows(rng, level, calculator, items);
                    ASSERT_EQ(rows.size(), static_cast<std::size_t>((items + 2) / 3));
                    std::map<std::string, int> counts;
                    std::set<std::string> seen;
                    for (std::size_t r = 0; r < rows.size(); ++r) {
                        // The last row takes what remains: 16 items make (16 + 2) / 3 = 6 rows and
                        // the last one has 16 − 15 = 1 item.
                        const std::size_t width =
                            r + 1 < rows.size() ? 3 : static_cast<std::size_t>(items - 3 * r);
                        ASSERT_EQ(rows[r].items.size(), width);
                        for (const Item& item : rows[r].items) {
                            ++counts[item.cls];
                            const auto shape = ReadShape(item.q);
                            ASSERT_TRUE(shape) << item.q;
                            ASSERT_TRUE(specs.contains(item.cls)) << item.cls;
                            const Spec& spec = specs.at(item.cls);
                            const std::vector<Atom> bases = DistinctAtoms(shape->atoms);
                            EXPECT_TRUE(spec.bases(bases)) << item.q << " in " << item.cls;
                            // A failure must stop here, as the bounds are then fetched with at().
                            ASSERT_TRUE(spec.shapes.contains(shape->signature))
                                << item.q << " in " << item.cls;
                            // A copy, because the exponents may be swapped further down for the
                            // key while the bounds and the answer need them as written.
                            std::vector<int> e = shape->exponents;
                            EXPECT_TRUE(spec.shapes.at(shape->signature)(e))
                                << item.q << " in " << item.cls;
                            const bool twoBases = bases.size() == 2;
                            EXPECT_TRUE(AnswerFits(shape->signature, e, twoBases)) << item.q;
                            // The answer, one power, worked out exactly.
                            EXPECT_TRUE(test_support::ReglesTraitsOf(item)) << item.q;
                            // The answer goes through the same reader, so 8¹² is compared by its
                            // exponent, whatever the base. An answer printed without an exponent
                            // would read as 1, which AnswerFits has already ruled out.
                            const auto answer = ReadShape(item.a);
                            ASSERT_TRUE(answer) << item.a;
                            EXPECT_EQ(answer->exponents.back(),
                                      AnswerOf(shape->signature, e, twoBases))
                                << item.q << " = " << item.a;
                            // Brings a product on one base to one order, so that 8² x 8³ and 8³ x
                            // 8² count as a repeat. This matches CountExponents, which counts them
                            // as one item.
                            if (shape->signature == kProduct && bases.size() == 1 && e[0] > e[1])
                                std::swap(e[0], e[1]);
                            // The key is made of the values read, not the printed text, with
                            // separators so that exponents 1, 12 and 11, 2 stay apart.
                            std::string key = shape->signature + "|";
                            for (const Atom& a : bases)
                                key += std::to_string(a.type) + ":" + std::to_string(a.value) +
                                       ":" + std::to_string(a.letter) + ";";
                            for (const int v : e)
                                key += std::to_string(v) + ",";
                            EXPECT_TRUE(seen.insert(key).second) << "repeated " << item.q;
                        }
                    }
                    ASSERT_EQ(counts, expected) << "seed " << seed;
                }
            }
        }
    }
}

// Returns one part more than there are separators, so a body without any comes back whole and a
// separator at the end leaves an empty last part. The separator must not be empty, or the search
// would never advance.
std::vector<std::string> Split(std::string_view body, std::string_view separator) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = body.find(separator, start);
        // When nothing more is found, end is npos and the length is huge; substr cuts it down to
        // the end of the body, which gives the last part.
        parts.emplace_back(body.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + separator.size();
    }
}

// A short last row lays out its items as a full row does: "Q =", or
// "Q = <cf=jaune>A<cf=auto>", two tabs apart, then "<br>".
TEST(FairRegles, RowsAreWrittenAsTheKindsRows) {
    // Five items give one full row and one row of two, so both layouts are checked.
    Rng rng(11);
    const std::vector<RowBodies> rows = DrawFairReglesRows(rng, kLevelDeep, false, 5);
    ASSERT_EQ(rows.size(), 2u);
    for (const RowBodies& row : rows) {
        ASSERT_TRUE(row.question.ends_with("<br>") && row.correction.ends_with("<br>"));
        // The 4 characters taken off are the closing line break tag, checked just above; left in
        // place, it would stick to the last cell.
        const auto questions = Split(row.question.substr(0, row.question.size() - 4), "<tab><tab>");
        const auto answers =
            Split(row.correction.substr(0, row.correction.size() - 4), "<tab><tab>");
        ASSERT_EQ(questions.size(), row.items.size());
        ASSERT_EQ(answers.size(), row.items.size());
        std::vector<ReglesItem> items;
        for (std::size_t i = 0; i < questions.size(); ++i) {
            ASSERT_TRUE(questions[i].ends_with(" =")) << questions[i];
            const std::string question = questions[i].substr(0, questions[i].size() - 2);
            // The correction must repeat its question exactly, followed by the opening color tag.
            // Building that start from the question's own cell ties the two bodies together item
            // by item.
            const std::string open = question + " = <cf=jaune>";
            ASSERT_TRUE(answers[i].starts_with(open) && answers[i].ends_with("<cf=auto>"))
                << answers[i];
            // What lies between the two color tags; 9 is the length of the closing one.
            const std::string answer =
                answers[i].substr(open.size(), answers[i].size() - open.size() - 9);
            // Items store plain text while the cells hold markup, so the cell is turned to plain
            // text before the comparison.
            EXPECT_EQ(PlainItemText(question), row.items[i].q);
            EXPECT_EQ(PlainItemText(answer), row.items[i].a);
            items.push_back({ReglesForm::Product, question, answer, std::to_string(i)});
        }
        // The body writers take a span of exactly three items, so a short row must not get here:
        // it would be read past its end. Its cells have already been checked one by one above.
        if (items.size() == 3) {
            EXPECT_EQ(row.question,
                      ReglesQuestionBody(std::span<const ReglesItem, 3>(items.data(), 3)));
            EXPECT_EQ(row.correction,
                      ReglesCorrectionBody(std::span<const ReglesItem, 3>(items.data(), 3)));
        }
    }
}

// A code printed on a sheet gives its items for ever: a few draws pinned.
TEST(FairRegles, TheDrawsOfASeedNeverChange) {
    const struct {
        int level;
        std::vector<std::string> items;
    } cases[] = {
        {kLevelEasy, {"7⁵/7 = 7⁴", "(8³)⁴ = 8¹²", "10 x 10 = 10²", "9⁵/9 = 9⁴", "6 x 6⁴ = 6⁵"}},
        {kLevelStandard,
         {"(x⁹)² = x¹⁸", "((−2)³)⁶ = (−2)¹⁸", "9 x 9⁵ = 9⁶", "(2⁶)³ = 2¹⁸", "4⁹/4 = 4⁸"}},
        {kLevelDeep,
         {"3⁶ x 8⁶ = 24⁶", "(y⁻³)⁻³/y⁷ = y²", "8⁻⁶ x 8 = 8⁻⁵", "((−2)⁻¹)⁻⁸ = (−2)⁸", "b⁵/b⁰ = b⁵"}},
    };
    for (const auto& c : cases) {
        // The generator is seeded again for each level, so a change in one level's draws cannot
        // shift the items of the next.
        Rng rng(2026);
        std::vector<std::string> items;
        for (const RowBodies& row : DrawFairReglesRows(rng, c.level, false, 5)) {
            for (const Item& item : row.items)
                items.push_back(item.q + " = " + item.a);
        }
        EXPECT_EQ(items, c.items) << "level " << c.level;
    }
}

TEST(FairRegles, RefusesCountsAndLevelsOutsideTheirRanges) {
    // The counts 0 and 121 lie just outside the accepted 1 to 120. The last two cases have a valid
    // count, so it is the level that must be refused.
    const struct {
        int level;
        int items;
    } cases[] = {{kLevelDeep, 0}, {kLevelDeep, 121}, {kLevelEasy, -3}, {0, 3}, {4, 3}};
    for (const auto& c : cases) {
        Rng rng(1);
        EXPECT_ANY_THROW(DrawFairReglesRows(rng, c.level, true, c.items))
            << c.level << ", " << c.items;
    }
    // The class list itself must refuse an unknown level, and with a logic_error, whereas the
    // draws above may throw any type.
    EXPECT_THROW(ReglesFairLevel(4, false), std::logic_error);
}

} // namespace
} // namespace vx
