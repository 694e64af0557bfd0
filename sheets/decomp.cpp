// Prime factor decomposition: two numbers a row, each to be decomposed. The
// numbers are built from drawn factorisations, so their answers are known.
#include "sheets/fair.h"
#include "sheets/rows.h"
#include "toolkit/commune.h"

namespace vx {

namespace {

// Numbers shown: 100 to 9 998.
constexpr std::int32_t kSmallest = 100;
constexpr std::int32_t kLargest = 9'998;

std::string NumberText(const Exponents& exponents) {
    return GroupDigits(std::to_string(FactorValue(exponents)));
}

std::string Answer(const Exponents& exponents) {
    return NumberText(exponents) + " = <cf=jaune> " + FactorText(exponents) + " <cf=auto>";
}

// The primes a pupil tries as divisors at the deep level.
constexpr std::array<int, 25> kPrimesTo97 = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37, 41,
                                             43, 47, 53, 59, 61, 67, 71, 73, 79, 83, 89, 97};
constexpr std::size_t kFirstLargePrime = 6; // 17

int TotalExponent(std::span<const int> exponents) {
    int total = 0;
    for (const int e : exponents)
        total += e;
    return total;
}

// The exponents of the primes 17 to 97 added up.
int LargeFactors(std::span<const int> exponents) {
    return TotalExponent(exponents.subspan(kFirstLargePrime));
}

// Facile: every composite number from 12 to 500 made of 2, 3, 5 and 7; 94
// numbers.
const std::vector<std::int32_t>& EasyPool() {
    static constexpr std::array<int, 4> primes = {2, 3, 5, 7};
    static const std::vector<std::int32_t> pool =
        ProductPools(primes, 12, 500, 1,
                     [](std::span<const int> e) { return TotalExponent(e) >= 2 ? 0 : -1; })[0];
    return pool;
}

// Approfondi: numbers from 1 000 to 99 999 whose prime factors are all at
// most 97, one of them from 17 to 97 (6 534 numbers) or more than one
// (8 637 numbers, a square counting twice); and one number in ten a prime
// below 97 x 97 = 9 409, which a pupil proves prime by trying the primes up
// to 97 (995 primes).
constexpr int kOneLargeFactor = 0;
constexpr int kLargeFactors = 1;

const std::vector<std::vector<std::int32_t>>& DeepPools() {
    static const std::vector<std::vector<std::int32_t>> pools =
        ProductPools(kPrimesTo97, 1'000, 99'999, 2, [](std::span<const int> e) {
            const int large = LargeFactors(e);
            return large == 1 ? kOneLargeFactor : large > 1 ? kLargeFactors : -1;
        });
    return pools;
}

const std::vector<std::int32_t>& PrimePool() {
    static const std::vector<std::int32_t> pool = [] {
        std::vector<std::int32_t> primes;
        for (std::int32_t n = 1'000; n < 97 * 97; ++n) {
            if (IsPrime(n))
                primes.push_back(n);
        }
        return primes;
    }();
    return pool;
}

std::int32_t DrawValue(int level, Rng& rng, UsedItems& used) {
    if (level == kLevelEasy)
        return DrawPoolValue(EasyPool(), rng, used);
    if (rng.Below(10) == 0)
        return DrawPoolValue(PrimePool(), rng, used);
    return DrawPoolValue(DeepPools()[rng.Below(2) == 0 ? kOneLargeFactor : kLargeFactors], rng,
                         used);
}

// A row of the levels drawn from pools of values, in the standard level's
// layout; a prime's answer says that it is one.
RowBodies ValueRow(std::int32_t left, std::int32_t right) {
    RowBodies row;
    for (const std::int32_t value : {left, right}) {
        const std::string shown = GroupDigits(std::to_string(value));
        const std::string answer = IsPrime(value) ? "nombre premier" : PrimeFactorText(value);
        const bool first = row.items.empty();
        row.question += shown + (first ? " =" + TabString(2) : " =<br>");
        row.correction += shown + " = <cf=jaune> " + answer + " <cf=auto>" +
                          (first ? TabString(2) : std::string("<br>"));
        row.items.push_back(ItemOf(shown, answer));
    }
    return row;
}

} // namespace

std::string DecompQuestionBody(const Exponents& left, const Exponents& right) {
    return NumberText(left) + " =" + TabString(2) + NumberText(right) + " =<br>";
}

std::string DecompCorrectionBody(const Exponents& left, const Exponents& right) {
    return Answer(left) + TabString(2) + Answer(right) + "<br>";
}

RowBodies DrawDecompRow(Rng& rng, UsedItems& used, int level) {
    if (level == kLevelEasy || level == kLevelDeep) {
        const std::int32_t left = DrawValue(level, rng, used);
        return ValueRow(left, DrawValue(level, rng, used));
    }
    if (level != kLevelStandard)
        NoSuchLevel(Kind::Decomp, level);
    const Exponents left = DrawFactorItem(kDecompLeft, kSmallest, kLargest, rng, used);
    const Exponents right = DrawFactorItem(kDecompRight, kSmallest, kLargest, rng, used);
    RowBodies row{DecompQuestionBody(left, right), DecompCorrectionBody(left, right), {}};
    for (const Exponents& e : {left, right})
        row.items.push_back(ItemOf(NumberText(e), FactorText(e)));
    return row;
}

std::string_view DecompLevelDescription(int level) {
    switch (level) {
    case kLevelEasy:
        return "Nombres de 12 à 500, facteurs premiers 2, 3, 5 et 7";
    case kLevelStandard:
        return "Nombres de 100 à 9 998, facteurs premiers de 2 à 13";
    case kLevelDeep:
        return "Nombres de 1 000 à 99 999 avec un facteur premier de 17 à 97, "
               "environ un sur dix premier";
    default:
        return {};
    }
}

// --- Fair draws (sheets/fair.h) -------------------------------------------

namespace {

// The classes go by the largest prime a pupil must find, the one that makes
// a decomposition hard. Facile keeps to numbers up to 500, worked out by
// hand, so the calculator changes nothing there.
constexpr std::array<ItemClass, 2> kEasyClasses = {{
    {"by235", "produits de 2, 3 et 5 jusqu'à 500", 3, 58},
    {"with7", "avec 7 jusqu'à 500", 2, 36},
}};

constexpr std::array<ItemClass, 3> kStandardClasses = {{
    {"by235", "produits de 2, 3 et 5 de 100 à 9 998", 3, 141},
    {"with7", "avec 7 de 100 à 9 998", 2, 151},
    {"with11_13", "avec 11 ou 13 de 100 à 9 998", 2, 379},
}};
constexpr std::array<ItemClass, 3> kStandardHandClasses = {{
    {"by235", "produits de 2, 3 et 5 de 100 à 1 000", 3, 53},
    {"with7", "avec 7 de 100 à 1 000", 2, 43},
    {"with11_13", "avec 11 ou 13 de 100 à 1 000", 2, 85},
}};

// Approfondi (3e): numbers of a few thousand with one prime factor from 17
// to 23 at most, and primes small enough to be proved prime by trying 2 to
// 13 (below 17 x 17 = 289).
constexpr std::array<ItemClass, 4> kDeepClasses = {{
    {"by235", "produits de 2, 3 et 5 de 100 à 5 000", 2, 111},
    {"with7_13", "avec 7, 11 ou 13 de 100 à 5 000", 4, 365},
    {"with17_23", "un facteur de 17 à 23, de 100 à 5 000", 4, 323},
    {"prime", "nombres premiers de 101 à 283", 1, 36},
}};
constexpr std::array<ItemClass, 4> kDeepHandClasses = {{
    {"by235", "produits de 2, 3 et 5 de 100 à 2 000", 2, 75},
    {"with7_13", "avec 7, 11 ou 13 de 100 à 2 000", 4, 210},
    {"with17_23", "un facteur de 17 à 23, de 100 à 2 000", 4, 173},
    {"prime", "nombres premiers de 101 à 283", 1, 36},
}};

constexpr std::string_view kStandardHandBound = "nombres jusqu'à 1 000";
constexpr std::string_view kDeepHandBound = "nombres jusqu'à 2 000";

constexpr std::array<int, 9> kPrimesTo23 = {2, 3, 5, 7, 11, 13, 17, 19, 23};
constexpr std::int32_t kSmallestPrime = 101;
constexpr std::int32_t kLargestPrime = 283;

// The place in `primes` of the largest prime of a product.
int LargestPrimeAt(std::span<const int> exponents) {
    int at = -1;
    for (std::size_t i = 0; i < exponents.size(); ++i) {
        if (exponents[i] > 0)
            at = static_cast<int>(i);
    }
    return at;
}

// The place of a composite number's class in its level's table, or -1.
int EasyClassOf(std::span<const int> e) {
    if (TotalExponent(e) < 2)
        return -1;
    return LargestPrimeAt(e) <= 2 ? 0 : 1;
}

int StandardClassOf(std::span<const int> e) {
    if (TotalExponent(e) < 2)
        return -1;
    const int largest = LargestPrimeAt(e);
    return largest <= 2 ? 0 : largest == 3 ? 1 : 2;
}

int DeepClassOf(std::span<const int> e) {
    if (TotalExponent(e) < 2)
        return -1;
    const int large = TotalExponent(e.subspan(kFirstLargePrime));
    if (large > 1)
        return -1;
    if (large == 1)
        return 2;
    return LargestPrimeAt(e) <= 2 ? 0 : 1;
}

constexpr std::array<int, 4> kEasyPrimes = {2, 3, 5, 7};

constexpr std::array<FactorFairSpec, 3> kFairSpecs = {{
    {kEasyClasses, kEasyClasses, {}, kEasyPrimes, 12, 500, 500, EasyClassOf},
    {kStandardClasses, kStandardHandClasses, kStandardHandBound, kFactorPrimes, kSmallest, kLargest,
     1'000, StandardClassOf},
    {kDeepClasses, kDeepHandClasses, kDeepHandBound, kPrimesTo23, 100, 5'000, 2'000, DeepClassOf,
     kSmallestPrime, kLargestPrime},
}};

FactorItemMarkup NumberMarkup(std::int32_t value) {
    return {GroupDigits(std::to_string(value)), PrimeFactorText(value)};
}

const FactorFairDraws& FairDraws() {
    static const FactorFairDraws draws(Kind::Decomp, kFairSpecs, NumberMarkup, " ");
    return draws;
}

} // namespace

FairLevel DecompFairLevel(int level, bool calculator) {
    return FairDraws().Level(level, calculator);
}

std::vector<RowBodies> DrawFairDecompRows(Rng& rng, int level, bool calculator, int items) {
    return FairDraws().Draw(rng, level, calculator, items);
}

// The kind's row of the table of kinds (sheets/kinds.h).
extern constinit const KindInfo kDecompRow = {
    .kind = Kind::Decomp,
    .prefix = "Decomp_",
    .testLetters = "D",
    .name = "decomp",
    .caption = "Décomposition",
    .description = "prime factor decomposition",
    .header = {kTitleCloseWithBlank, "<br><ce=noir><te=18><arial><br>"},
    .instruction = {},
    .testInstruction = "Décomposer en produit de facteurs premiers",
    .drawRow = DrawDecompRow,
    .rowItems = 2,
    .drawFair = DrawFairDecompRows,
    .fairLevel = DecompFairLevel,
    .levelDescription = DecompLevelDescription,
};

} // namespace vx
