// Products of powers: two products a row, each to be computed.
#include "sheets/rows.h"
#include "toolkit/commune.h"

namespace vx {

namespace {

// Values shown: 501 to 999 998.
constexpr std::int32_t kSmallest = 501;
constexpr std::int32_t kLargest = 999'998;

std::string Answer(const Exponents& exponents) {
    return FactorText(exponents) + " = <cf=jaune>" +
           GroupDigits(std::to_string(FactorValue(exponents))) + "<cf=auto>";
}

} // namespace

std::string Puiss2QuestionBody(const Exponents& left, const Exponents& right) {
    return FactorText(left) + " =" + TabString(2) + FactorText(right) + " =<br>";
}

std::string Puiss2CorrectionBody(const Exponents& left, const Exponents& right) {
    return Answer(left) + TabString(2) + Answer(right) + "<br>";
}

RowBodies DrawPuiss2Row(Rng& rng, UsedItems& used, int level) {
    if (level != kLevelStandard)
        LevelNotYetDrawn(Kind::Puiss2, level);
    const Exponents left = DrawFactorItem(kPuiss2Left, kSmallest, kLargest, rng, used);
    const Exponents right = DrawFactorItem(kPuiss2Right, kSmallest, kLargest, rng, used);
    RowBodies row{Puiss2QuestionBody(left, right), Puiss2CorrectionBody(left, right), {}};
    for (const Exponents& e : {left, right})
        row.items.push_back(ItemOf(FactorText(e), GroupDigits(std::to_string(FactorValue(e)))));
    return row;
}

} // namespace vx
