// Powers of ten and decimal numbers, both ways: the two kinds draw their
// values alike and show one form in the question, the other as the answer.
#include "sheets/decimal_values.h"
#include "sheets/fair.h"
#include "sheets/kinds.h"
#include "sheets/rows.h"
#include "toolkit/commune.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <span>
#include <stdexcept>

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

// --- Facile and Approfondi --------------------------------------------------
// Their values are kept as digits and a power of ten, never as doubles: with
// four significant digits and exponents down to -12 a double would print
// rounded (and TrimmedFloatText keeps twelve decimals only).

// Facile: one significant digit, the power of ten of 10^-3 to 10^6.
constexpr int kEasyLowest = -3;
constexpr int kEasyHighest = 6;
constexpr int kEasyExponents = kEasyHighest - kEasyLowest + 1;
constexpr int kEasyPool = 9 * kEasyExponents;

// Approfondi: three or four significant digits, 10^-12 to 10^16, one value
// in five negative; in Puiss10 -> Nb one question in three shows a mantissa
// outside 1 to 10: its point moved right to at most its last digit (352,
// 35.2), so that no zero is added, or left by one to three places (0.352,
// 0.00352).
constexpr int kDeepLowest = -12;
constexpr int kDeepHighest = 16;
constexpr int kDeepLargestLeftShift = 3;

// The repeat rule goes by value: two questions of one value are one item,
// however they are written.
std::string ValueKey(const ExactDecimal& value) {
    return (value.negative ? "-" : "") + value.digits + "e" + std::to_string(value.exponent);
}

ExactDecimal EasyValue(int index) {
    return {false, std::string(1, static_cast<char>('1' + index % 9)), kEasyLowest + index / 9};
}

// Where a key of ValueKey lies in the pool of Facile, or -1 when it is none
// of its keys: the digit, "e", the exponent.
int EasyIndexOfKey(std::string_view key) {
    if (key.size() < 3 || key[0] < '1' || key[0] > '9' || key[1] != 'e')
        return -1;
    int exponent = 0;
    const char* end = key.data() + key.size();
    const auto [at, error] = std::from_chars(key.data() + 2, end, exponent);
    if (error != std::errc() || at != end || exponent < kEasyLowest || exponent > kEasyHighest)
        return -1;
    return (key[0] - '1') + 9 * (exponent - kEasyLowest);
}

// A sheet of 40 questions takes 80 of the 90 values, so drawing blindly
// until a free one comes up would take ever longer towards the end of a
// sheet; one draw among the values still free, found from the keys of the
// sheet, takes the same short time whatever is left.
ExactDecimal DrawEasyValue(Rng& rng, UsedItems& used) {
    return used.DrawUnused(
        [&] {
            std::array<bool, kEasyPool> taken{};
            for (const std::string& key : used.Keys()) {
                if (const int i = EasyIndexOfKey(key); i >= 0)
                    taken[static_cast<std::size_t>(i)] = true;
            }
            std::array<int, kEasyPool> unused{};
            std::uint32_t count = 0;
            for (int i = 0; i < kEasyPool; ++i) {
                if (!taken[static_cast<std::size_t>(i)])
                    unused[count++] = i;
            }
            // More than 45 questions: no sheet has that many.
            if (count == 0)
                throw std::runtime_error("every value of the easy level is on the sheet");
            return EasyValue(unused[rng.Below(count)]);
        },
        ValueKey);
}

// Significant digits from first to last, the last never 0 (it would not be
// significant).
std::string DrawDigits(Rng& rng, int count) {
    std::string digits(1, static_cast<char>('0' + rng.Between(1, 9)));
    for (int i = 1; i < count - 1; ++i)
        digits += static_cast<char>('0' + rng.Between(0, 9));
    digits += static_cast<char>('0' + rng.Between(1, 9));
    return digits;
}

// A value and how far the point of its written mantissa is moved from the
// scientific form (0: the scientific form itself).
struct Written {
    ExactDecimal value;
    int shift = 0;
};

Written DrawDeepCandidate(Rng& rng, bool otherForms) {
    Written w;
    w.value.negative = rng.Below(5) == 0;
    w.value.digits = DrawDigits(rng, rng.Between(3, 4));
    w.value.exponent = rng.Between(kDeepLowest, kDeepHighest);
    if (otherForms && rng.Below(3) == 0) {
        // The written exponent (exponent - shift) stays within the level too.
        const int lowest = std::max(-kDeepLargestLeftShift, w.value.exponent - kDeepHighest);
        const int highest =
            std::min(static_cast<int>(w.value.digits.size()) - 1, w.value.exponent - kDeepLowest);
        // One of the shifts lowest..highest but 0, which lies between them.
        w.shift = rng.Between(lowest, highest - 1);
        if (w.shift >= 0)
            ++w.shift;
    }
    return w;
}

Written DrawLevelItem(Kind kind, Rng& rng, UsedItems& used, int level) {
    switch (level) {
    case kLevelEasy:
        return {DrawEasyValue(rng, used), 0};
    case kLevelDeep:
        return used.DrawUnused([&] { return DrawDeepCandidate(rng, kind == Kind::P10Nb); },
                               [](const Written& w) { return ValueKey(w.value); });
    default:
        NoSuchLevel(kind, level);
    }
}

// The digits of the magnitude with its point where it falls, no sign, no
// grouping: "35200", "0.07", "3.52".
std::string PlainDigits(const ExactDecimal& value) {
    const int count = static_cast<int>(value.digits.size());
    if (value.exponent >= count - 1)
        return value.digits +
               std::string(static_cast<std::size_t>(value.exponent - count + 1), '0');
    if (value.exponent >= 0) {
        std::string plain = value.digits;
        plain.insert(static_cast<std::size_t>(value.exponent) + 1, ".");
        return plain;
    }
    return "0." + std::string(static_cast<std::size_t>(-value.exponent - 1), '0') + value.digits;
}

} // namespace

std::string ExactDecimalText(const ExactDecimal& value) {
    return (value.negative ? "-" : "") + GroupDigits(PlainDigits(value));
}

std::string ExactPowerText(const ExactDecimal& value, int shift) {
    // The mantissa is read as one number before its power of ten: its four
    // digits at most stay together ("0.0352", "1234").
    const std::string mantissa =
        (value.negative ? "-" : "") + PlainDigits({value.negative, value.digits, shift});
    const int exponent = value.exponent - shift;
    // A mantissa of 1 is left out, and then the exponent is written even when
    // it is 1: "10" alone would give the answer away.
    if (mantissa == "1")
        return "10<sup>" + std::to_string(exponent) + "</sup>";
    if (exponent == 1)
        return mantissa + " x 10";
    return mantissa + " x 10<sup>" + std::to_string(exponent) + "</sup>";
}

double DrawDecimalValue(Rng& rng) {
    const DecimalCategory& category = kDecimalCategories[static_cast<std::size_t>(
        rng.Between(0, static_cast<int>(kDecimalCategories.size()) - 1))];
    return DecimalValue(category, rng.Between(category.from, category.to));
}

namespace {

// Both forms of the two items of a row, the left one drawn first.
std::array<Forms, 2> DrawRowForms(Kind kind, Rng& rng, UsedItems& used, int level) {
    std::array<Forms, 2> forms;
    for (Forms& f : forms) {
        if (level == kLevelStandard) {
            f = FormsOf(DrawItem(rng, used));
        } else {
            const Written w = DrawLevelItem(kind, rng, used, level);
            f = {ExactPowerText(w.value, w.shift), ExactDecimalText(w.value)};
        }
    }
    return forms;
}

} // namespace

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
    const auto [l, r] = DrawRowForms(Kind::P10Nb, rng, used, level);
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
    const auto [l, r] = DrawRowForms(Kind::NbP10, rng, used, level);
    return {QuestionBody(l.decimal, r.decimal),
            CorrectionBody(l.decimal, l.power, r.decimal, r.power),
            {ItemOf(l.decimal, l.power), ItemOf(r.decimal, r.power)}};
}

std::string_view P10NbLevelDescription(int level) {
    switch (level) {
    case kLevelEasy:
        return "Un seul chiffre significatif, exposants de −3 à 6";
    case kLevelStandard:
        return "Écriture scientifique de nombres positifs, exposants de −12 à 16";
    case kLevelDeep:
        return "3 ou 4 chiffres significatifs, exposants de −12 à 16, des négatifs, "
               "un tiers hors écriture scientifique";
    default:
        return {};
    }
}

std::string_view NbP10LevelDescription(int level) {
    switch (level) {
    case kLevelEasy:
        return "Un seul chiffre significatif, exposants de −3 à 6";
    case kLevelStandard:
        return "Nombres positifs, exposants de −12 à 16";
    case kLevelDeep:
        return "3 ou 4 chiffres significatifs, exposants de −12 à 16, des négatifs";
    default:
        return {};
    }
}

// --- Fair draws (sheets/fair.h) -------------------------------------------
// Every level's values fall into classes that share no value, so that the
// repeat rule, which goes by value, never takes a class's values away from
// another. Values are exact (ExactDecimal) at every level: a double would
// print some of them rounded.

namespace {

// A class of values and how a question shows them: the sign, the
// significant digits (how many, the range of the first), the exponents of
// the scientific form and, for a mantissa shown outside 1 to 10, that the
// written exponent keeps within the same range too.
struct ValueClass {
    std::string_view id;
    std::string_view label;
    int weight;
    bool negative;
    int firstLow;
    int firstHigh;
    int fewestDigits;
    int mostDigits;
    int lowest;
    int highest;
    bool shifted;
};

// How many values a class holds: its digit strings (the last digit of two or
// more never 0) times its exponents.
constexpr int CapacityOf(const ValueClass& c) {
    int strings = 0;
    for (int count = c.fewestDigits; count <= c.mostDigits; ++count) {
        int n = c.firstHigh - c.firstLow + 1;
        for (int i = 1; i < count - 1; ++i)
            n *= 10;
        if (count > 1)
            n *= 9;
        strings += n;
    }
    return strings * (c.highest - c.lowest + 1);
}

template <std::size_t N>
constexpr std::array<ItemClass, N> ItemClassesOf(const std::array<ValueClass, N>& values) {
    std::array<ItemClass, N> classes{};
    for (std::size_t i = 0; i < N; ++i)
        classes[i] = {values[i].id, values[i].label, values[i].weight, CapacityOf(values[i])};
    return classes;
}

// By hand a power of ten is a shift of the point; past nine places the
// zeros are counted wrong more often than the skill is shown.
constexpr std::string_view kHandBound = "exposants de −9 à 9";

// Facile (4e): one significant digit, 10^-3 to 10^6, within the hand bound.
constexpr std::array<ValueClass, 3> kEasyValues = {{
    {"pow10", "puissances de 10 seules, de 10⁻³ à 10⁶", 1, false, 1, 1, 1, 1, -3, 6, false},
    {"digit_large", "un chiffre significatif de 2 à 9, exposants de 0 à 6", 2, false, 2, 9, 1, 1, 0,
     6, false},
    {"digit_small", "un chiffre significatif de 2 à 9, exposants de −3 à −1", 2, false, 2, 9, 1, 1,
     -3, -1, false},
}};

// Standard (4e): the scientific form of positive numbers.
constexpr std::array<ValueClass, 4> kStandardValues = {{
    {"pow10", "puissances de 10 seules, de 10⁻¹² à 10¹⁶", 1, false, 1, 1, 1, 1, -12, 16, false},
    {"digit", "un chiffre significatif de 2 à 9, exposants de −12 à 16", 1, false, 2, 9, 1, 1, -12,
     16, false},
    {"sci_large", "écriture scientifique, 2 ou 3 chiffres, exposants de 0 à 16", 2, false, 1, 9, 2,
     3, 0, 16, false},
    {"sci_small", "écriture scientifique, 2 ou 3 chiffres, exposants de −12 à −1", 2, false, 1, 9,
     2, 3, -12, -1, false},
}};

constexpr std::array<ValueClass, 4> kStandardHandValues = {{
    {"pow10", "puissances de 10 seules, de 10⁻⁹ à 10⁹", 1, false, 1, 1, 1, 1, -9, 9, false},
    {"digit", "un chiffre significatif de 2 à 9, exposants de −9 à 9", 1, false, 2, 9, 1, 1, -9, 9,
     false},
    {"sci_large", "écriture scientifique, 2 ou 3 chiffres, exposants de 0 à 9", 2, false, 1, 9, 2,
     3, 0, 9, false},
    {"sci_small", "écriture scientifique, 2 ou 3 chiffres, exposants de −9 à −1", 2, false, 1, 9, 2,
     3, -9, -1, false},
}};

// Approfondi (3e): three or four significant digits, negative values and, in
// Puiss10 -> Nb only (the last class), mantissas outside 1 to 10: Nb ->
// Puiss10 asks for the scientific form, which has none.
constexpr std::array<ValueClass, 4> kDeepValues = {{
    {"sci_large", "écriture scientifique, 3 ou 4 chiffres, exposants de 0 à 16", 3, false, 1, 9, 3,
     4, 0, 16, false},
    {"sci_small", "écriture scientifique, 3 ou 4 chiffres, exposants de −12 à −1", 3, false, 1, 9,
     3, 4, -12, -1, false},
    {"negative", "nombres négatifs, 3 ou 4 chiffres, exposants de −12 à 16", 2, true, 1, 9, 3, 4,
     -12, 16, false},
    {"shifted", "mantisse décalée, 2 chiffres (35 × 10³, 0,35 × 10⁻²), exposants de −12 à 16", 2,
     false, 1, 9, 2, 2, -12, 16, true},
}};

constexpr std::array<ValueClass, 4> kDeepHandValues = {{
    {"sci_large", "écriture scientifique, 3 ou 4 chiffres, exposants de 0 à 9", 3, false, 1, 9, 3,
     4, 0, 9, false},
    {"sci_small", "écriture scientifique, 3 ou 4 chiffres, exposants de −9 à −1", 3, false, 1, 9, 3,
     4, -9, -1, false},
    {"negative", "nombres négatifs, 3 ou 4 chiffres, exposants de −9 à 9", 2, true, 1, 9, 3, 4, -9,
     9, false},
    {"shifted", "mantisse décalée, 2 chiffres (35 × 10³, 0,35 × 10⁻²), exposants de −9 à 9", 2,
     false, 1, 9, 2, 2, -9, 9, true},
}};

constexpr auto kEasyClasses = ItemClassesOf(kEasyValues);
constexpr auto kStandardClasses = ItemClassesOf(kStandardValues);
constexpr auto kStandardHandClasses = ItemClassesOf(kStandardHandValues);
constexpr auto kDeepClasses = ItemClassesOf(kDeepValues);
constexpr auto kDeepHandClasses = ItemClassesOf(kDeepHandValues);

// A level's value classes and the same as ItemClass, side by side.
struct FairTables {
    std::span<const ValueClass> values;
    std::span<const ItemClass> classes;
    std::string_view handBound;
};

FairTables TablesOf(Kind kind, int level, bool calculator) {
    switch (level) {
    case kLevelEasy:
        return {kEasyValues, kEasyClasses, {}};
    case kLevelStandard:
        if (calculator)
            return {kStandardValues, kStandardClasses, kHandBound};
        return {kStandardHandValues, kStandardHandClasses, kHandBound};
    case kLevelDeep: {
        FairTables t = calculator ? FairTables{kDeepValues, kDeepClasses, kHandBound}
                                  : FairTables{kDeepHandValues, kDeepHandClasses, kHandBound};
        if (kind == Kind::NbP10) {
            t.values = t.values.first(t.values.size() - 1);
            t.classes = t.classes.first(t.classes.size() - 1);
        }
        return t;
    }
    default:
        NoSuchLevel(kind, level);
    }
}

// One candidate of a class: the number of digits, the digits from the first,
// the exponent, then for a shifted class the shift, one of those that keep
// the written exponent within the class and add no zero to the mantissa
// (right at most to its last digit, left at most three places), never 0.
Written DrawClassCandidate(Rng& rng, const ValueClass& c) {
    Written w;
    w.value.negative = c.negative;
    const int count = rng.Between(c.fewestDigits, c.mostDigits);
    w.value.digits = std::string(1, static_cast<char>('0' + rng.Between(c.firstLow, c.firstHigh)));
    for (int i = 1; i < count - 1; ++i)
        w.value.digits += static_cast<char>('0' + rng.Between(0, 9));
    if (count > 1)
        w.value.digits += static_cast<char>('0' + rng.Between(1, 9));
    w.value.exponent = rng.Between(c.lowest, c.highest);
    if (c.shifted) {
        const int lowest = std::max(-kDeepLargestLeftShift, w.value.exponent - c.highest);
        const int highest = std::min(count - 1, w.value.exponent - c.lowest);
        w.shift = rng.Between(lowest, highest - 1);
        if (w.shift >= 0)
            ++w.shift;
    }
    return w;
}

// What a question shows and what its answer is, in markup.
struct Asked {
    std::string question;
    std::string answer;
};

Asked AskedOf(Kind kind, const Written& w) {
    std::string power = ExactPowerText(w.value, w.shift);
    std::string decimal = ExactDecimalText(w.value);
    if (kind == Kind::P10Nb)
        return {std::move(power), std::move(decimal)};
    return {std::move(decimal), std::move(power)};
}

// The cells of the rows above, as many as the row has: "Q = " two tabs apart,
// and "Q = <cf=jaune> A <cf=auto>" padded to the left half's width when
// another cell follows.
RowBodies FairRow(std::span<const Asked> asked, std::span<const std::string_view> ids) {
    RowBodies row;
    for (std::size_t i = 0; i < asked.size(); ++i) {
        const bool last = i + 1 == asked.size();
        row.question += asked[i].question + " = " + (last ? std::string() : TabString(2));
        const std::string cell = Answer(asked[i].question, asked[i].answer);
        row.correction += last ? cell : PadRight(cell, kLeftHalfWidth);
        row.items.push_back(ItemOf(asked[i].question, asked[i].answer));
        row.items.back().cls = ids[i];
    }
    row.question += "<br>";
    row.correction += "<br>";
    return row;
}

std::vector<RowBodies> DrawFairRowsOf(Kind kind, Rng& rng, int level, bool calculator, int items) {
    const FairTables tables = TablesOf(kind, level, calculator);
    const int width = InfoOf(kind).rowItems;
    if (items < 1 || items > kQuestionsRange.max * width)
        throw std::invalid_argument("a draw holds 1 to " +
                                    std::to_string(kQuestionsRange.max * width) + " items, not " +
                                    std::to_string(items));
    const std::vector<int> sequence = ClassSequence(tables.classes, items, rng);
    UsedItems used;
    std::vector<Asked> asked;
    std::vector<std::string_view> ids;
    for (const int c : sequence) {
        const ValueClass& vc = tables.values[static_cast<std::size_t>(c)];
        const Written w = used.DrawUnused([&] { return DrawClassCandidate(rng, vc); },
                                          [](const Written& x) { return ValueKey(x.value); });
        asked.push_back(AskedOf(kind, w));
        ids.push_back(vc.id);
    }
    std::vector<RowBodies> rows;
    for (std::size_t start = 0; start < asked.size(); start += static_cast<std::size_t>(width)) {
        const std::size_t n = std::min(asked.size() - start, static_cast<std::size_t>(width));
        rows.push_back(
            FairRow(std::span(asked).subspan(start, n), std::span(ids).subspan(start, n)));
    }
    return rows;
}

FairLevel LevelClasses(Kind kind, int level, bool calculator) {
    const FairTables tables = TablesOf(kind, level, calculator);
    return {tables.classes, tables.handBound};
}

} // namespace

FairLevel P10NbFairLevel(int level, bool calculator) {
    return LevelClasses(Kind::P10Nb, level, calculator);
}

std::vector<RowBodies> DrawFairP10NbRows(Rng& rng, int level, bool calculator, int items) {
    return DrawFairRowsOf(Kind::P10Nb, rng, level, calculator, items);
}

FairLevel NbP10FairLevel(int level, bool calculator) {
    return LevelClasses(Kind::NbP10, level, calculator);
}

std::vector<RowBodies> DrawFairNbP10Rows(Rng& rng, int level, bool calculator, int items) {
    return DrawFairRowsOf(Kind::NbP10, rng, level, calculator, items);
}

// The two kinds' rows of the table of kinds (sheets/kinds.h).
extern constinit const KindInfo kP10NbRow = {
    .kind = Kind::P10Nb,
    .prefix = "P10_NB_",
    .testLetters = "PN",
    .name = "p10nb",
    .caption = "Puiss10 -> Nb",
    .description = "powers of ten to decimal numbers",
    .header = {kTitleClose, kPowersOfTenStart},
    .instruction = {},
    .testInstruction = "Donner l'écriture décimale",
    .drawRow = DrawP10NbRow,
    .rowItems = 2,
    .drawFair = DrawFairP10NbRows,
    .fairLevel = P10NbFairLevel,
    .levelDescription = P10NbLevelDescription,
};

extern constinit const KindInfo kNbP10Row = {
    .kind = Kind::NbP10,
    .prefix = "NB_P10_",
    .testLetters = "NP",
    .name = "nbp10",
    .caption = "Nb -> Puiss10",
    .description = "decimal numbers to powers of ten",
    .header = {kTitleClose, kPowersOfTenStart},
    .instruction = {},
    .testInstruction = "Donner l'écriture scientifique",
    .drawRow = DrawNbP10Row,
    .rowItems = 2,
    .drawFair = DrawFairNbP10Rows,
    .fairLevel = NbP10FairLevel,
    .levelDescription = NbP10LevelDescription,
};

} // namespace vx
