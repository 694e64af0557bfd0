// Elementary powers: four powers a row, each to be computed.
#include "sheets/rows.h"
#include "toolkit/commune.h"

namespace vx {

namespace {

constexpr int kQuestionCellWidth = 52;
constexpr int kCorrectionCellWidth = 67;

std::string PowerText(const Power& power) {
    return std::to_string(power.base) + "<sup>" + std::to_string(power.exponent) + "</sup> = ";
}

} // namespace

Power DrawPower(Rng& rng) {
    const PowerCategory& category = kPowerCategories[static_cast<std::size_t>(
        rng.Between(0, static_cast<int>(kPowerCategories.size()) - 1))];
    Power power;
    power.base = category.baseStart;
    if (category.baseDraw >= 0)
        power.base += category.baseStep * rng.Between(0, category.baseDraw);
    power.exponent = 2 + rng.Between(0, category.exponentDraw);
    // One item in ten becomes one of the special cases pupils must know.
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
    return power;
}

std::string PowerKey(const Power& power) {
    return std::to_string(power.base) + std::to_string(power.exponent);
}

std::string Puiss1QuestionBody(const std::array<Power, 4>& powers) {
    std::string out;
    for (const Power& power : powers)
        out += PadRight(PowerText(power), kQuestionCellWidth);
    return out + "<br>";
}

std::string Puiss1CorrectionBody(const std::array<Power, 4>& powers) {
    std::string out;
    for (const Power& power : powers) {
        const std::string value = std::to_string(IntPower(power.base, power.exponent));
        out += PadRight(PowerText(power) + "<cf=jaune>" + GroupDigits(value) + "<cf=auto>",
                        kCorrectionCellWidth);
    }
    return out + "<br>";
}

RowBodies DrawPuiss1Row(Rng& rng, UsedItems& used, int level) {
    if (level != kLevelStandard)
        LevelNotYetDrawn(Kind::Puiss1, level);
    std::array<Power, 4> powers;
    for (Power& power : powers)
        power = used.DrawUnused([&] { return DrawPower(rng); }, PowerKey);
    RowBodies row{Puiss1QuestionBody(powers), Puiss1CorrectionBody(powers), {}};
    for (const Power& power : powers) {
        row.items.push_back(
            ItemOf(std::to_string(power.base) + "<sup>" + std::to_string(power.exponent) + "</sup>",
                   GroupDigits(std::to_string(IntPower(power.base, power.exponent)))));
    }
    return row;
}

} // namespace vx
