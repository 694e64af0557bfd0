// Powers of ten and decimal numbers, both ways: the two kinds draw their
// values alike and show one form in the question, the other as the answer.
#include "sheets/decimal_values.h"
#include "sheets/rows.h"
#include "toolkit/commune.h"

namespace vx {

namespace {

// The left half of a correction row is filled with blanks to this width, tags
// included, so the right items start roughly together.
constexpr int kLeftHalfWidth = 111;

double DrawItem(Rng& rng, UsedItems& used) {
    for (;;) {
        const double value = DrawDecimalValue(rng);
        std::string key = FloatToText(value);
        if (!used.IsUsedItem(key)) {
            used.Add(std::move(key));
            return value;
        }
    }
}

std::string Answer(const std::string& shown, const std::string& answer) {
    return shown + " = <cf=jaune> " + answer + " <cf=auto>";
}

} // namespace

double DrawDecimalValue(Rng& rng) {
    const DecimalCategory& category = kDecimalCategories[static_cast<std::size_t>(
        rng.Between(0, static_cast<int>(kDecimalCategories.size()) - 1))];
    return DecimalValue(category, rng.Between(category.from, category.to));
}

std::string PowerOfTenText(double value) {
    const Scientific split = SplitScientific(value);
    std::string out = split.mantissa;
    if (split.exponent == "1")
        out += " x 10";
    else
        out += " x 10<sup>" + split.exponent + "</sup>";
    if (out.starts_with("1 x "))
        out.erase(0, 4);
    return out;
}

std::string DecimalFormText(double value) {
    return GroupDigits(TrimmedFloatText(value));
}

std::string P10NbQuestionBody(double left, double right) {
    return PowerOfTenText(left) + " = " + TabString(2) + PowerOfTenText(right) + " = <br>";
}

std::string P10NbCorrectionBody(double left, double right) {
    return PadRight(Answer(PowerOfTenText(left), DecimalFormText(left)), kLeftHalfWidth) +
           Answer(PowerOfTenText(right), DecimalFormText(right)) + "<br>";
}

RowBodies DrawP10NbRow(Rng& rng, UsedItems& used) {
    const double left = DrawItem(rng, used);
    const double right = DrawItem(rng, used);
    return {P10NbQuestionBody(left, right), P10NbCorrectionBody(left, right)};
}

std::string NbP10QuestionBody(double left, double right) {
    return DecimalFormText(left) + " = " + TabString(2) + DecimalFormText(right) + " = <br>";
}

std::string NbP10CorrectionBody(double left, double right) {
    return PadRight(Answer(DecimalFormText(left), PowerOfTenText(left)), kLeftHalfWidth) +
           Answer(DecimalFormText(right), PowerOfTenText(right)) + "<br>";
}

RowBodies DrawNbP10Row(Rng& rng, UsedItems& used) {
    const double left = DrawItem(rng, used);
    const double right = DrawItem(rng, used);
    return {NbP10QuestionBody(left, right), NbP10CorrectionBody(left, right)};
}

} // namespace vx
