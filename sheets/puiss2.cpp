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
// Not yet built: every level throws until its classes are written.

FairLevel Puiss2FairLevel(int level, bool) {
    NoSuchLevel(Kind::Puiss2, level);
}

std::vector<RowBodies> DrawFairPuiss2Rows(Rng&, int level, bool, int) {
    NoSuchLevel(Kind::Puiss2, level);
}

} // namespace vx
