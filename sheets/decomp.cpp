// Prime factor decomposition: two numbers a row, each to be decomposed. The
// numbers are built from drawn factorisations, so their answers are known.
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

} // namespace

std::string DecompQuestionBody(const Exponents& left, const Exponents& right) {
    return NumberText(left) + " =" + TabString(2) + NumberText(right) + " =<br>";
}

std::string DecompCorrectionBody(const Exponents& left, const Exponents& right) {
    return Answer(left) + TabString(2) + Answer(right) + "<br>";
}

RowBodies DrawDecompRow(Rng& rng, UsedItems& used, int level) {
    if (level != kLevelStandard)
        LevelNotYetDrawn(Kind::Decomp, level);
    const Exponents left = DrawFactorItem(kDecompLeft, kSmallest, kLargest, rng, used);
    const Exponents right = DrawFactorItem(kDecompRight, kSmallest, kLargest, rng, used);
    RowBodies row{DecompQuestionBody(left, right), DecompCorrectionBody(left, right), {}};
    for (const Exponents& e : {left, right})
        row.items.push_back(ItemOf(NumberText(e), FactorText(e)));
    return row;
}

} // namespace vx
