// Elementary powers: four powers a row, each to be computed.
#include "sheets/fair.h"
#include "sheets/rows.h"
#include "toolkit/commune.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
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
std::int64_t Magnitude(int base, int exponent) {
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
    std::string out;
    for (const Power& power : powers)
        out += PadRight(PowerMarkup(power) + " = ", kQuestionCellWidth);
    return out + "<br>";
}

std::string Puiss1CorrectionBody(const std::array<Power, 4>& powers) {
    std::string out;
    for (const Power& power : powers) {
        out += PadRight(PowerMarkup(power) + " = <cf=jaune>" + PowerValueText(power) + "<cf=auto>",
                        kCorrectionCellWidth);
    }
    return out + "<br>";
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
// Not yet built: every level throws until its classes are written.

FairLevel Puiss1FairLevel(int level, bool) {
    NoSuchLevel(Kind::Puiss1, level);
}

std::vector<RowBodies> DrawFairPuiss1Rows(Rng&, int level, bool, int) {
    NoSuchLevel(Kind::Puiss1, level);
}

} // namespace vx
