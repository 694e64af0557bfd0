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
    return used.DrawUnused([&] { return DrawDecimalValue(rng); },
                           [](double value) { return FloatToText(value); });
}

// Both forms of a value, each worked out once per item.
struct Forms {
    std::string power;
    std::string decimal;
};

Forms FormsOf(double value) {
    return {PowerOfTenText(value), DecimalFormText(value)};
}

std::string QuestionBody(const std::string& left, const std::string& right) {
    return left + " = " + TabString(2) + right + " = <br>";
}

std::string Answer(const std::string& shown, const std::string& answer) {
    return shown + " = <cf=jaune> " + answer + " <cf=auto>";
}

std::string CorrectionBody(const std::string& leftShown, const std::string& leftAnswer,
                           const std::string& rightShown, const std::string& rightAnswer) {
    return PadRight(Answer(leftShown, leftAnswer), kLeftHalfWidth) +
           Answer(rightShown, rightAnswer) + "<br>";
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
    return QuestionBody(PowerOfTenText(left), PowerOfTenText(right));
}

std::string P10NbCorrectionBody(double left, double right) {
    const Forms l = FormsOf(left);
    const Forms r = FormsOf(right);
    return CorrectionBody(l.power, l.decimal, r.power, r.decimal);
}

RowBodies DrawP10NbRow(Rng& rng, UsedItems& used, int level) {
    if (level != kLevelStandard)
        LevelNotYetDrawn(Kind::P10Nb, level);
    const Forms l = FormsOf(DrawItem(rng, used));
    const Forms r = FormsOf(DrawItem(rng, used));
    return {QuestionBody(l.power, r.power),
            CorrectionBody(l.power, l.decimal, r.power, r.decimal),
            {ItemOf(l.power, l.decimal), ItemOf(r.power, r.decimal)}};
}

std::string NbP10QuestionBody(double left, double right) {
    return QuestionBody(DecimalFormText(left), DecimalFormText(right));
}

std::string NbP10CorrectionBody(double left, double right) {
    const Forms l = FormsOf(left);
    const Forms r = FormsOf(right);
    return CorrectionBody(l.decimal, l.power, r.decimal, r.power);
}

RowBodies DrawNbP10Row(Rng& rng, UsedItems& used, int level) {
    if (level != kLevelStandard)
        LevelNotYetDrawn(Kind::NbP10, level);
    const Forms l = FormsOf(DrawItem(rng, used));
    const Forms r = FormsOf(DrawItem(rng, used));
    return {QuestionBody(l.decimal, r.decimal),
            CorrectionBody(l.decimal, l.power, r.decimal, r.power),
            {ItemOf(l.decimal, l.power), ItemOf(r.decimal, r.power)}};
}

} // namespace vx
