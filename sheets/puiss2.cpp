// Products of powers: two products a row, each to be computed.
#include "sheets/fair.h"
#include "sheets/rows.h"
#include "toolkit/commune.h"

#include <algorithm>

namespace vx {

namespace {

// Values shown: 501 to 999 998.
constexpr std::int32_t kSmallest = 501;
constexpr std::int32_t kLargest = 999'998;

std::string Answer(const Exponents& exponents) {
    return FactorText(exponents) + " = <cf=jaune>" +
           GroupDigits(std::to_string(FactorValue(exponents))) + "<cf=auto>";
}

int PrimesIn(std::span<const int> exponents) {
    return static_cast<int>(
        std::count_if(exponents.begin(), exponents.end(), [](int e) { return e > 0; }));
}

int LargestExponent(std::span<const int> exponents) {
    return *std::max_element(exponents.begin(), exponents.end());
}

// Facile: two or three of 2, 3, 5 and 7, each to a power from 1 to 3, so
// that every value is worked out by hand; 94 values.
const std::vector<std::int32_t>& EasyPool() {
    static constexpr std::array<int, 4> primes = {2, 3, 5, 7};
    static const std::vector<std::int32_t> pool =
        ProductPools(primes, 10, 2'000, 1, [](std::span<const int> e) {
            return (PrimesIn(e) == 2 || PrimesIn(e) == 3) && LargestExponent(e) <= 3 ? 0 : -1;
        })[0];
    return pool;
}

// Approfondi, in two halves of the draw: many factors with small exponents
// (four to six primes up to 13, exponents 1 to 3; 1 451 values), or few
// factors with a large exponent (two or three primes, one exponent at
// least 4 and none above 8; 1 868 values). Values 10 000 to 10 000 000.
constexpr int kManyFactors = 0;
constexpr int kLargeExponent = 1;

const std::vector<std::vector<std::int32_t>>& DeepPools() {
    static const std::vector<std::vector<std::int32_t>> pools =
        ProductPools(kFactorPrimes, 10'000, 10'000'000, 2, [](std::span<const int> e) {
            if (PrimesIn(e) >= 4 && LargestExponent(e) <= 3)
                return kManyFactors;
            if ((PrimesIn(e) == 2 || PrimesIn(e) == 3) && LargestExponent(e) >= 4 &&
                LargestExponent(e) <= 8)
                return kLargeExponent;
            return -1;
        });
    return pools;
}

std::int32_t DrawValue(int level, Rng& rng, UsedItems& used) {
    if (level == kLevelEasy)
        return DrawPoolValue(EasyPool(), rng, used);
    return DrawPoolValue(DeepPools()[rng.Below(2) == 0 ? kManyFactors : kLargeExponent], rng, used);
}

// A row of the levels drawn from pools of values, in the standard level's
// layout.
RowBodies ValueRow(std::int32_t left, std::int32_t right) {
    RowBodies row;
    for (const std::int32_t value : {left, right}) {
        const std::string product = PrimeFactorText(value);
        const std::string shown = GroupDigits(std::to_string(value));
        const bool first = row.items.empty();
        row.question += product + (first ? " =" + TabString(2) : " =<br>");
        row.correction += product + " = <cf=jaune>" + shown + "<cf=auto>" +
                          (first ? TabString(2) : std::string("<br>"));
        row.items.push_back(ItemOf(product, shown));
    }
    return row;
}

} // namespace

std::string Puiss2QuestionBody(const Exponents& left, const Exponents& right) {
    return FactorText(left) + " =" + TabString(2) + FactorText(right) + " =<br>";
}

std::string Puiss2CorrectionBody(const Exponents& left, const Exponents& right) {
    return Answer(left) + TabString(2) + Answer(right) + "<br>";
}

RowBodies DrawPuiss2Row(Rng& rng, UsedItems& used, int level) {
    if (level == kLevelEasy || level == kLevelDeep) {
        const std::int32_t left = DrawValue(level, rng, used);
        return ValueRow(left, DrawValue(level, rng, used));
    }
    if (level != kLevelStandard)
        NoSuchLevel(Kind::Puiss2, level);
    const Exponents left = DrawFactorItem(kPuiss2Left, kSmallest, kLargest, rng, used);
    const Exponents right = DrawFactorItem(kPuiss2Right, kSmallest, kLargest, rng, used);
    RowBodies row{Puiss2QuestionBody(left, right), Puiss2CorrectionBody(left, right), {}};
    for (const Exponents& e : {left, right})
        row.items.push_back(ItemOf(FactorText(e), GroupDigits(std::to_string(FactorValue(e)))));
    return row;
}

std::string_view Puiss2LevelDescription(int level) {
    switch (level) {
    case kLevelEasy:
        return "Deux ou trois facteurs parmi 2, 3, 5, 7, exposants de 1 à 3, "
               "valeurs de 10 à 2 000";
    case kLevelStandard:
        return "Facteurs premiers de 2 à 13, valeurs de 501 à 999 998";
    case kLevelDeep:
        return "Quatre à six facteurs, ou un exposant de 4 à 8, "
               "valeurs de 10 000 à 10 000 000";
    default:
        return {};
    }
}

// --- Fair draws (sheets/fair.h) -------------------------------------------

namespace {

// The classes go by how many distinct primes a product has and how large
// its exponents are: the skills a pupil practises (many factors, a large
// power). Every product has two primes at least, as at every level.
//
// Facile: 2, 3, 5 and 7, values from 10 to 2 000, which a pupil works out
// by hand, so the calculator changes nothing.
constexpr std::array<ItemClass, 3> kEasyClasses = {{
    {"two", "deux facteurs parmi 2, 3, 5, 7, exposants 1 ou 2", 3, 23},
    {"three", "trois facteurs parmi 2, 3, 5, 7, exposants 1 ou 2", 2, 27},
    {"cube", "deux ou trois facteurs, un exposant 3", 2, 44},
}};

// Standard: the primes 2 to 13, values from 501 to 999 998, or to 10 000
// without a calculator.
constexpr std::array<ItemClass, 4> kStandardClasses = {{
    {"two", "deux facteurs premiers de 2 à 13, exposants de 1 à 3", 3, 74},
    {"three", "trois facteurs premiers, exposants de 1 à 3", 3, 408},
    {"four", "quatre à six facteurs premiers, exposants de 1 à 3", 2, 926},
    {"power", "un exposant de 4 à 8", 2, 2'132},
}};
constexpr std::array<ItemClass, 4> kStandardHandClasses = {{
    {"two", "deux facteurs premiers de 2 à 13, exposants de 1 à 3", 3, 48},
    {"three", "trois facteurs premiers, exposants de 1 à 3", 3, 159},
    {"four", "quatre à six facteurs premiers, exposants de 1 à 3", 2, 120},
    {"power", "un exposant de 4 à 8", 2, 215},
}};

// Approfondi: values from 10 000 to 10 000 000, or to 100 000 without a
// calculator; half the items have a large exponent, as at the level.
constexpr std::array<ItemClass, 3> kDeepClasses = {{
    {"four", "quatre facteurs premiers de 2 à 13, exposants de 1 à 3", 1, 799},
    {"five", "cinq ou six facteurs premiers, exposants de 1 à 3", 1, 652},
    {"power", "deux ou trois facteurs, un exposant de 4 à 8", 2, 1'868},
}};
constexpr std::array<ItemClass, 3> kDeepHandClasses = {{
    {"four", "quatre facteurs premiers de 2 à 13, exposants de 1 à 3", 1, 222},
    {"five", "cinq ou six facteurs premiers, exposants de 1 à 3", 1, 73},
    {"power", "deux ou trois facteurs, un exposant de 4 à 8", 2, 375},
}};

// What a pupil works out by hand; Facile keeps within it anyway.
constexpr std::string_view kStandardHandBound = "valeurs jusqu'à 10 000";
constexpr std::string_view kDeepHandBound = "valeurs jusqu'à 100 000";

// The place of a product's class in its level's table, or -1 for none.
int EasyClassOf(std::span<const int> e) {
    const int primes = PrimesIn(e);
    const int largest = LargestExponent(e);
    if (primes < 2 || primes > 3 || largest > 3)
        return -1;
    if (largest == 3)
        return 2;
    return primes == 2 ? 0 : 1;
}

int StandardClassOf(std::span<const int> e) {
    const int primes = PrimesIn(e);
    const int largest = LargestExponent(e);
    if (primes < 2 || largest > 8)
        return -1;
    if (largest >= 4)
        return 3;
    return primes == 2 ? 0 : primes == 3 ? 1 : 2;
}

int DeepClassOf(std::span<const int> e) {
    const int primes = PrimesIn(e);
    const int largest = LargestExponent(e);
    if (largest <= 3)
        return primes == 4 ? 0 : primes >= 5 ? 1 : -1;
    return primes >= 2 && primes <= 3 && largest <= 8 ? 2 : -1;
}

constexpr std::array<int, 4> kEasyPrimes = {2, 3, 5, 7};

constexpr std::array<FactorFairSpec, 3> kFairSpecs = {{
    {kEasyClasses, kEasyClasses, {}, kEasyPrimes, 10, 2'000, 2'000, EasyClassOf},
    {kStandardClasses, kStandardHandClasses, kStandardHandBound, kFactorPrimes, kSmallest, kLargest,
     10'000, StandardClassOf},
    {kDeepClasses, kDeepHandClasses, kDeepHandBound, kFactorPrimes, 10'000, 10'000'000, 100'000,
     DeepClassOf},
}};

FactorItemMarkup ProductMarkup(std::int32_t value) {
    return {PrimeFactorText(value), GroupDigits(std::to_string(value))};
}

const FactorFairDraws& FairDraws() {
    static const FactorFairDraws draws(Kind::Puiss2, kFairSpecs, ProductMarkup, "");
    return draws;
}

} // namespace

FairLevel Puiss2FairLevel(int level, bool calculator) {
    return FairDraws().Level(level, calculator);
}

std::vector<RowBodies> DrawFairPuiss2Rows(Rng& rng, int level, bool calculator, int items) {
    return FairDraws().Draw(rng, level, calculator, items);
}

// The kind's row of the table of kinds (sheets/kinds.h).
extern constinit const KindInfo kPuiss2Row = {
    .kind = Kind::Puiss2,
    .prefix = "P2_",
    .testLetters = "P2",
    .name = "puiss2",
    .caption = "Puiss 2",
    .description = "products of powers",
    .header = {kTitleCloseWithBlank, "<br><ce=noir><te=18><arial><br>"},
    .instruction = {},
    .testInstruction = "Calculer",
    .drawRow = DrawPuiss2Row,
    .rowItems = 2,
    .drawFair = DrawFairPuiss2Rows,
    .fairLevel = Puiss2FairLevel,
    .levelDescription = Puiss2LevelDescription,
};

} // namespace vx
