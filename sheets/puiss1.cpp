// Elementary powers: four powers a row, each to be computed.
#include "sheets/fair.h"
#include "sheets/rows.h"
#include "toolkit/commune.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace vx {

namespace {

constexpr int kQuestionCellWidth = 52;
constexpr int kCorrectionCellWidth = 67;

// One item in ten becomes one of the special cases pupils must know.
void DrawSpecialCase(Power& power, Rng& rng) {
    switch (rng.Between(0, 39)) {
    case 0:
        power.base = 0;
        break;
    case 1:
        power.base = 1;
        break;
    case 2:
        power.exponent = 1;
        break;
    case 3:
        power.exponent = 0;
        break;
    default:
        break;
    }
}

Power DrawFromCategory(const PowerCategory& category, Rng& rng) {
    Power power;
    power.base = category.baseStart;
    if (category.baseDraw >= 0)
        power.base += category.baseStep * rng.Between(0, category.baseDraw);
    power.exponent = rng.Between(0, category.exponentDraw);
    return power;
}

// Every power b^e with b, e >= 2 up to kEasyLargest, by base then exponent,
// in three groups: squares, cubes and higher powers.
const std::array<std::vector<Power>, 3>& EasyPowers() {
    static const std::array<std::vector<Power>, 3> powers = [] {
        std::array<std::vector<Power>, 3> out;
        for (int base = 2; base * base <= kEasyLargest; ++base) {
            int exponent = 2;
            for (int value = base * base; value <= kEasyLargest; value *= base) {
                out[static_cast<std::size_t>(std::min(exponent, 4) - 2)].push_back(
                    {base, exponent});
                ++exponent;
            }
        }
        return out;
    }();
    return powers;
}

// |base|^exponent for exponent >= 0; every power drawn stays far below 2^63.
constexpr std::int64_t Magnitude(int base, int exponent) {
    std::int64_t value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= base;
    return value;
}

// True when the value of the power is negative (or, for a negative exponent,
// the fraction's numerator).
bool NegativeValue(const Power& power) {
    return power.sign == PowerSign::Outside ||
           (power.sign == PowerSign::Parenthesized && power.exponent % 2 != 0);
}

} // namespace

namespace {

// The cells of a row, full (four powers) or the short last row of a fair
// draw: each padded to its column, then "<br>".
std::string QuestionCells(std::span<const Power> powers) {
    std::string out;
    for (const Power& power : powers)
        out += PadRight(PowerMarkup(power) + " = ", kQuestionCellWidth);
    return out + "<br>";
}

std::string CorrectionCells(std::span<const Power> powers) {
    std::string out;
    for (const Power& power : powers) {
        out += PadRight(PowerMarkup(power) + " = <cf=jaune>" + PowerValueText(power) + "<cf=auto>",
                        kCorrectionCellWidth);
    }
    return out + "<br>";
}

} // namespace

Power DrawPower(Rng& rng) {
    const PowerCategory& category = kPowerCategories[static_cast<std::size_t>(
        rng.Between(0, static_cast<int>(kPowerCategories.size()) - 1))];
    Power power = DrawFromCategory(category, rng);
    power.exponent += 2;
    DrawSpecialCase(power, rng);
    return power;
}

Power DrawEasyPower(Rng& rng) {
    // Squares are two thirds of the powers up to 10 000, most of them of
    // large bases; drawing the group first gives cubes and the powers of 2,
    // 3 and 10 their fair share of a sheet.
    const std::vector<Power>& powers = EasyPowers()[static_cast<std::size_t>(rng.Between(0, 2))];
    Power power =
        powers[static_cast<std::size_t>(rng.Between(0, static_cast<int>(powers.size()) - 1))];
    DrawSpecialCase(power, rng);
    return power;
}

Power DrawDeepPower(Rng& rng) {
    switch (rng.Between(0, 2)) {
    case 0:
        return DrawPower(rng);
    case 1: {
        Power power = DrawPower(rng);
        // (-0)^n means nothing more than 0^n; -1 to a power is worth asking.
        if (power.base == 0)
            power.base = 1;
        power.sign = rng.Between(0, 1) == 0 ? PowerSign::Parenthesized : PowerSign::Outside;
        return power;
    }
    default: {
        const PowerCategory& category = kNegativeExponentCategories[static_cast<std::size_t>(
            rng.Between(0, static_cast<int>(kNegativeExponentCategories.size()) - 1))];
        Power power = DrawFromCategory(category, rng);
        power.exponent = -(1 + power.exponent);
        // Never 0: zero to a negative power is undefined.
        if (rng.Between(0, 39) == 0)
            power.base = 1;
        return power;
    }
    }
}

std::string PowerKey(const Power& power) {
    return std::to_string(power.base) + std::to_string(power.exponent);
}

std::string SignedPowerKey(const Power& power) {
    const std::string base = std::to_string(power.base);
    const std::string exponent = "^" + std::to_string(power.exponent);
    switch (power.sign) {
    case PowerSign::Parenthesized:
        return "(-" + base + ")" + exponent;
    case PowerSign::Outside:
        return "-" + base + exponent;
    case PowerSign::None:
        break;
    }
    return base + exponent;
}

std::string PowerMarkup(const Power& power) {
    std::string base = std::to_string(power.base);
    if (power.sign == PowerSign::Parenthesized)
        base = "(-" + base + ")";
    else if (power.sign == PowerSign::Outside)
        base = "-" + base;
    return base + "<sup>" + std::to_string(power.exponent) + "</sup>";
}

std::string PowerValueText(const Power& power) {
    const std::string minus = NegativeValue(power) ? "-" : "";
    if (power.exponent >= 0) {
        const std::int64_t value = Magnitude(power.base, power.exponent);
        return (value == 0 ? "" : minus) + GroupDigits(std::to_string(value));
    }
    if (power.base == 0)
        throw std::domain_error("zero to a negative power");
    const int places = -power.exponent;
    // Ten to a negative power is a decimal: 0.001, not 1/1 000.
    if (power.base == 10)
        return minus +
               GroupDigits("0." + std::string(static_cast<std::size_t>(places - 1), '0') + "1");
    const std::int64_t denominator = Magnitude(power.base, places);
    if (denominator == 1)
        return minus + "1";
    return minus + "1/" + GroupDigits(std::to_string(denominator));
}

std::string Puiss1QuestionBody(const std::array<Power, 4>& powers) {
    return QuestionCells(powers);
}

std::string Puiss1CorrectionBody(const std::array<Power, 4>& powers) {
    return CorrectionCells(powers);
}

RowBodies DrawPuiss1Row(Rng& rng, UsedItems& used, int level) {
    std::array<Power, 4> powers;
    for (Power& power : powers) {
        switch (level) {
        case kLevelEasy:
            power = used.DrawUnused([&] { return DrawEasyPower(rng); }, SignedPowerKey);
            break;
        case kLevelStandard:
            power = used.DrawUnused([&] { return DrawPower(rng); }, PowerKey);
            break;
        case kLevelDeep:
            power = used.DrawUnused([&] { return DrawDeepPower(rng); }, SignedPowerKey);
            break;
        default:
            NoSuchLevel(Kind::Puiss1, level);
        }
    }
    RowBodies row{Puiss1QuestionBody(powers), Puiss1CorrectionBody(powers), {}};
    for (const Power& power : powers)
        row.items.push_back(ItemOf(PowerMarkup(power), PowerValueText(power)));
    return row;
}

std::string_view Puiss1LevelDescription(int level) {
    switch (level) {
    case kLevelEasy:
        return "Valeurs jusqu'à 10 000, carrés et cubes, puissances de 2, 3 et 10";
    case kLevelStandard:
        return "Bases jusqu'à 900, valeurs jusqu'à un milliard";
    case kLevelDeep:
        return "Bases négatives, (−3)⁴ et −3⁴, exposants négatifs, 2⁻³ = 1/8";
    default:
        return {};
    }
}

// --- Fair draws (sheets/fair.h) -------------------------------------------
// Each class is a union of boxes of powers, disjoint by construction, so
// that its capacity is the number of powers in its boxes and no two classes
// share an item.

namespace {

constexpr PowerSign kPlain = PowerSign::None;
constexpr PowerSign kInParentheses = PowerSign::Parenthesized;
constexpr PowerSign kOpposite = PowerSign::Outside;

// The powers with base baseFrom, baseFrom + baseStep, ... up to baseTo and
// an exponent from expFrom to expTo, the minus sign `sign`; when `largest`
// is not 0, only those whose value (or, for a negative exponent, whose
// denominator) is at most `largest` in size.
struct PowerBox {
    PowerSign sign;
    int baseFrom;
    int baseTo;
    int baseStep;
    int expFrom;
    int expTo;
    std::int64_t largest;
};

constexpr bool InBox(const PowerBox& box, int base, int exponent) {
    return box.largest == 0 || Magnitude(base, exponent < 0 ? -exponent : exponent) <= box.largest;
}

constexpr int CountOf(std::span<const PowerBox> boxes) {
    int count = 0;
    for (const PowerBox& box : boxes) {
        for (int base = box.baseFrom; base <= box.baseTo; base += box.baseStep) {
            for (int exponent = box.expFrom; exponent <= box.expTo; ++exponent)
                count += InBox(box, base, exponent) ? 1 : 0;
        }
    }
    return count;
}

// The power of rank `rank` (0 to CountOf - 1) in the boxes' order.
Power NthPower(std::span<const PowerBox> boxes, int rank) {
    for (const PowerBox& box : boxes) {
        for (int base = box.baseFrom; base <= box.baseTo; base += box.baseStep) {
            for (int exponent = box.expFrom; exponent <= box.expTo; ++exponent) {
                if (InBox(box, base, exponent) && rank-- == 0)
                    return {base, exponent, box.sign};
            }
        }
    }
    throw std::logic_error("no such power in the class");
}

// a^0 and a^1 with a up to 50 (10^0 and 10^1 are powers of ten), 0^n and
// 1^n with n from 2 to 20.
constexpr PowerBox kSpecial[] = {
    {kPlain, 1, 9, 1, 0, 1, 0},  {kPlain, 0, 0, 1, 1, 1, 0},  {kPlain, 11, 50, 1, 0, 1, 0},
    {kPlain, 0, 0, 1, 2, 20, 0}, {kPlain, 1, 1, 1, 2, 20, 0},
};
// The same, then (-1)^n and -1^n with n from 2 to 9.
constexpr PowerBox kDeepSpecial[] = {
    {kPlain, 1, 9, 1, 0, 1, 0},    {kPlain, 0, 0, 1, 1, 1, 0},  {kPlain, 11, 50, 1, 0, 1, 0},
    {kPlain, 0, 0, 1, 2, 20, 0},   {kPlain, 1, 1, 1, 2, 20, 0}, {kInParentheses, 1, 1, 1, 2, 9, 0},
    {kOpposite, 1, 1, 1, 2, 9, 0},
};

// 10^2 and 10^3 belong to the powers of ten, not to the squares or cubes.
constexpr PowerBox kEasySquares[] = {{kPlain, 2, 9, 1, 2, 2, 0}, {kPlain, 11, 15, 1, 2, 2, 0}};
constexpr PowerBox kEasyCubes[] = {{kPlain, 2, 5, 1, 3, 3, 0}};
constexpr PowerBox kEasyPowersOfTwo[] = {{kPlain, 2, 2, 1, 4, 10, 0}};
constexpr PowerBox kEasyPowersOfThree[] = {{kPlain, 3, 3, 1, 4, 5, 0}};
constexpr PowerBox kEasyPowersOfTen[] = {{kPlain, 10, 10, 1, 0, 6, 0}};

constexpr PowerBox kSquares[] = {
    {kPlain, 2, 9, 1, 2, 2, 0}, {kPlain, 11, 20, 1, 2, 2, 0}, {kPlain, 30, 90, 10, 2, 2, 0}};
constexpr PowerBox kCubes[] = {{kPlain, 2, 9, 1, 3, 3, 0}};
constexpr PowerBox kPowersOfTwo[] = {{kPlain, 2, 2, 1, 4, 13, 0}};
constexpr PowerBox kPowersOfThree[] = {{kPlain, 3, 3, 1, 4, 8, 0}};
constexpr PowerBox kPowersOfTen[] = {{kPlain, 10, 10, 1, 0, 9, 0}};
constexpr PowerBox kNegativeBases[] = {{kInParentheses, 2, 9, 1, 2, 2, 0},
                                       {kInParentheses, 2, 5, 1, 3, 3, 0}};
// What Standard drew before its classes: values up to a billion.
constexpr PowerBox kLarge[] = {{kPlain, 101, 999, 1, 2, 2, 0}, {kPlain, 11, 999, 1, 3, 3, 0}};

// What a pupil of 3e works out by hand: values and denominators up to 10 000.
constexpr std::int64_t kDeepHand = 10'000;
constexpr PowerBox kDeepPositiveHand[] = {{kPlain, 2, 9, 1, 2, 9, kDeepHand}};
constexpr PowerBox kDeepPositive[] = {{kPlain, 2, 9, 1, 2, 9, 0}};
constexpr PowerBox kInParenthesesHand[] = {{kInParentheses, 2, 9, 1, 2, 9, kDeepHand}};
constexpr PowerBox kInParenthesesAll[] = {{kInParentheses, 2, 9, 1, 2, 9, 0}};
constexpr PowerBox kOppositeHand[] = {{kOpposite, 2, 9, 1, 2, 9, kDeepHand}};
constexpr PowerBox kOppositeAll[] = {{kOpposite, 2, 9, 1, 2, 9, 0}};
constexpr PowerBox kNegativeExponentsHand[] = {{kPlain, 2, 9, 1, -9, -1, kDeepHand}};
constexpr PowerBox kNegativeExponents[] = {{kPlain, 2, 9, 1, -9, -1, 0}};
constexpr PowerBox kDeepPowersOfTen[] = {{kPlain, 10, 10, 1, -6, 9, 0}};

// A class as the level lists it, with the boxes it draws from.
struct PowerClass {
    std::string_view id;
    std::string_view label;
    int weight;
    std::span<const PowerBox> boxes;
};

constexpr std::string_view kSpecialLabel = "cas a⁰, a¹ (a jusqu'à 50), 0ⁿ et 1ⁿ (n jusqu'à 20)";

constexpr std::array<PowerClass, 6> kEasy = {{
    {"square", "carrés de 2 à 15", 4, kEasySquares},
    {"cube", "cubes de 2 à 5", 3, kEasyCubes},
    {"pow2", "puissances de 2 jusqu'à 2¹⁰", 2, kEasyPowersOfTwo},
    {"pow3", "puissances de 3 jusqu'à 3⁵", 1, kEasyPowersOfThree},
    {"pow10", "puissances de 10, de 10⁰ à 10⁶", 2, kEasyPowersOfTen},
    {"special", kSpecialLabel, 2, kSpecial},
}};

constexpr std::array<PowerClass, 7> kStandardHand = {{
    {"square", "carrés de 2 à 20 et de 30, 40… 90", 4, kSquares},
    {"cube", "cubes de 2 à 9", 3, kCubes},
    {"pow2", "puissances de 2 jusqu'à 2¹³", 2, kPowersOfTwo},
    {"pow3", "puissances de 3 jusqu'à 3⁸", 1, kPowersOfThree},
    {"pow10", "puissances de 10, de 10⁰ à 10⁹", 2, kPowersOfTen},
    {"negative", "carrés de −2 à −9 et cubes de −2 à −5, entre parenthèses", 2, kNegativeBases},
    {"special", kSpecialLabel, 2, kSpecial},
}};

constexpr std::array<PowerClass, 8> kStandardCalculator = {{
    kStandardHand[0],
    kStandardHand[1],
    kStandardHand[2],
    kStandardHand[3],
    kStandardHand[4],
    kStandardHand[5],
    kStandardHand[6],
    {"large", "à la calculatrice : carrés de 101 à 999, cubes de 11 à 999", 3, kLarge},
}};

constexpr std::string_view kDeepSpecialLabel =
    "cas a⁰, a¹ (a jusqu'à 50), 0ⁿ et 1ⁿ (n jusqu'à 20), (−1)ⁿ et −1ⁿ";

constexpr std::array<PowerClass, 6> kDeepHandClasses = {{
    {"positive", "aⁿ, a de 2 à 9, valeurs jusqu'à 10 000", 2, kDeepPositiveHand},
    {"parenthesized", "(−a)ⁿ, a de 2 à 9, valeurs jusqu'à 10 000", 3, kInParenthesesHand},
    {"opposite", "−aⁿ, opposé de aⁿ, a de 2 à 9, valeurs jusqu'à 10 000", 3, kOppositeHand},
    {"negexp", "a⁻ⁿ = 1/aⁿ, a de 2 à 9, dénominateurs jusqu'à 10 000", 4, kNegativeExponentsHand},
    {"pow10", "puissances de 10, de 10⁻⁶ à 10⁹", 2, kDeepPowersOfTen},
    {"special", kDeepSpecialLabel, 2, kDeepSpecial},
}};

constexpr std::array<PowerClass, 6> kDeepCalculator = {{
    {"positive", "aⁿ, a de 2 à 9, n de 2 à 9", 2, kDeepPositive},
    {"parenthesized", "(−a)ⁿ, a de 2 à 9, n de 2 à 9", 3, kInParenthesesAll},
    {"opposite", "−aⁿ, opposé de aⁿ, a de 2 à 9, n de 2 à 9", 3, kOppositeAll},
    {"negexp", "a⁻ⁿ = 1/aⁿ, a de 2 à 9, n de 1 à 9", 4, kNegativeExponents},
    kDeepHandClasses[4],
    kDeepHandClasses[5],
}};

template <std::size_t N>
constexpr std::array<ItemClass, N> ItemClassesOf(const std::array<PowerClass, N>& classes) {
    std::array<ItemClass, N> out{};
    for (std::size_t c = 0; c < N; ++c)
        out[c] = {classes[c].id, classes[c].label, classes[c].weight, CountOf(classes[c].boxes)};
    return out;
}

constexpr auto kEasyItems = ItemClassesOf(kEasy);
constexpr auto kStandardHandItems = ItemClassesOf(kStandardHand);
constexpr auto kStandardCalculatorItems = ItemClassesOf(kStandardCalculator);
constexpr auto kDeepHandItems = ItemClassesOf(kDeepHandClasses);
constexpr auto kDeepCalculatorItems = ItemClassesOf(kDeepCalculator);

constexpr std::string_view kStandardHandBound =
    "valeurs jusqu'à 10 000, puissances de 10 mises à part";
constexpr std::string_view kDeepHandBound =
    "valeurs et dénominateurs jusqu'à 10 000, puissances de 10 mises à part";

// A level's classes with the boxes they draw from.
struct PowerLevel {
    std::span<const PowerClass> classes;
    FairLevel fair;
};

PowerLevel PowerLevelOf(int level, bool calculator) {
    switch (level) {
    case kLevelEasy:
        return {kEasy, {kEasyItems, {}}};
    case kLevelStandard:
        return calculator
                   ? PowerLevel{kStandardCalculator, {kStandardCalculatorItems, kStandardHandBound}}
                   : PowerLevel{kStandardHand, {kStandardHandItems, kStandardHandBound}};
    case kLevelDeep:
        return calculator ? PowerLevel{kDeepCalculator, {kDeepCalculatorItems, kDeepHandBound}}
                          : PowerLevel{kDeepHandClasses, {kDeepHandItems, kDeepHandBound}};
    default:
        NoSuchLevel(Kind::Puiss1, level);
    }
}

} // namespace

FairLevel Puiss1FairLevel(int level, bool calculator) {
    return PowerLevelOf(level, calculator).fair;
}

std::vector<RowBodies> DrawFairPuiss1Rows(Rng& rng, int level, bool calculator, int items) {
    const PowerLevel classes = PowerLevelOf(level, calculator);
    const int width = InfoOf(Kind::Puiss1).rowItems;
    if (items < 1 || items > kQuestionsRange.max * width)
        throw std::invalid_argument("a draw of elementary powers holds 1 to " +
                                    std::to_string(kQuestionsRange.max * width) + " items, not " +
                                    std::to_string(items));
    const std::vector<int> sequence = ClassSequence(classes.fair.classes, items, rng);
    // The signed key at every level: Standard's older key would take 2^13
    // for 21^3 and 3^2 for (-3)^2, and a class could then run dry.
    UsedItems used;
    std::vector<Power> powers;
    powers.reserve(sequence.size());
    for (const int c : sequence) {
        const std::span<const PowerBox> boxes = classes.classes[static_cast<std::size_t>(c)].boxes;
        const int capacity = classes.fair.classes[static_cast<std::size_t>(c)].capacity;
        powers.push_back(used.DrawUnused(
            [&] {
                return NthPower(boxes,
                                static_cast<int>(rng.Below(static_cast<std::uint32_t>(capacity))));
            },
            SignedPowerKey));
    }
    std::vector<RowBodies> rows;
    for (std::size_t first = 0; first < powers.size(); first += static_cast<std::size_t>(width)) {
        const std::span<const Power> row = std::span<const Power>(powers).subspan(
            first, std::min(static_cast<std::size_t>(width), powers.size() - first));
        RowBodies bodies{QuestionCells(row), CorrectionCells(row), {}};
        for (std::size_t i = 0; i < row.size(); ++i) {
            Item item = ItemOf(PowerMarkup(row[i]), PowerValueText(row[i]));
            item.cls = classes.fair.classes[static_cast<std::size_t>(sequence[first + i])].id;
            bodies.items.push_back(std::move(item));
        }
        rows.push_back(std::move(bodies));
    }
    return rows;
}

// The kind's row of the table of kinds (sheets/kinds.h).
extern constinit const KindInfo kPuiss1Row = {
    .kind = Kind::Puiss1,
    .prefix = "P1_",
    .testLetters = "P1",
    .name = "puiss1",
    .caption = "Puiss 1",
    .description = "elementary powers",
    // Written a size larger than the other kinds.
    .header = {kTitleCloseWithBlank, "<br><ce=noir><te=20><arial><br>"},
    .instruction = {},
    .testInstruction = "Calculer",
    .drawRow = DrawPuiss1Row,
    .rowItems = 4,
    .drawFair = DrawFairPuiss1Rows,
    .fairLevel = Puiss1FairLevel,
    .levelDescription = Puiss1LevelDescription,
};

} // namespace vx
