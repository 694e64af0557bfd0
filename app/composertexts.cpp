/*
 * Words in French what a test section or a whole plan holds, for display only: nothing here
 * changes the plan. Counts and points stay in whole numbers, points as quarters, until PointsText
 * or Count turns them into text. TotalOf builds on PointsInFrench and also reports whether the
 * total can be shared out.
 */
#include "app/composertexts.h"

#include "output/utf8.h"
#include "sheets/fair.h"

#include <QStringList>

#include <array>
#include <stdexcept>

namespace vx {

namespace {

// "1 calcul", "16 calculs"; "1 ligne", "3 lignes".
QString Count(int n, const char* noun) {
    // The plural starts above one, so zero stays singular: "0 calcul".
    return QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(noun)).arg(n > 1 ? "s" : "");
}

// Beyond this many rows an uneven section is said in two counts, not a sum.
constexpr int kRowsSpelledOut = 4;

} // namespace

QString LevelCaption(int level) {
    for (const LevelInfo& info : kLevels) {
        if (info.level == level)
            return QStringLiteral("%1 (%2)").arg(FromUtf8(info.name), FromUtf8(info.schoolClass));
    }
    return {};
}

QString LevelText(Kind kind, int level) {
    try {
        // A std::logic_error is taken as the sign that the kind has no such description; other
        // exceptions pass through to the caller.
        return FromUtf8(FairLevelDescription(kind, level));
    } catch (const std::logic_error&) {
        return FromUtf8(LevelDescription(kind, level));
    }
}

QString RowsText(const TestSection& section) {
    const int rows = RowsOf(section, TestForm::Fair);
    if (rows <= 0)
        return {};
    const int width = InfoOf(section.kind).rowItems;
    // What the full rows before it leave to the last one: 5 questions in 3 rows of 2 give 5 - 2 *
    // 2 = 1, hence "2 + 2 + 1" below.
    const int last = section.questions - (rows - 1) * width;
    if (rows == 1 || last == width)
        return QStringLiteral("%1 de %2").arg(Count(rows, "ligne")).arg(rows == 1 ? last : width);
    if (rows > kRowsSpelledOut) {
        return QStringLiteral("%1 : %2 de %3 et 1 de %4")
            .arg(Count(rows, "ligne"))
            .arg(rows - 1)
            .arg(width)
            .arg(last);
    }
    QStringList terms;
    for (int r = 1; r < rows; ++r)
        terms << QString::number(width);
    terms << QString::number(last);
    return QStringLiteral("%1 : %2").arg(Count(rows, "ligne"), terms.join(QStringLiteral(" + ")));
}

QString PointsInFrench(int quarters) {
    // French counts below two in the singular: "1,5 point".
    return FromUtf8(PointsText(quarters, Notation::French)) +
           (quarters >= 8 ? QStringLiteral(" points") : QStringLiteral(" point"));
}

CompositionTotal TotalOf(const TestPlan& plan) {
    int quarters = 0;
    int calculations = 0;
    for (const TestSection& section : plan.sections) {
        // The section's quarters are those of one question: 16 questions at 4 quarters add 64,
        // that is 16 points.
        quarters += section.questions * section.quarters;
        calculations += section.questions;
    }
    CompositionTotal total;
    total.text = QStringLiteral("Total : %1 (%2)")
                     .arg(PointsInFrench(quarters), Count(calculations, "calcul"));
    // Without a scale there is nothing to share, and `shared` stays true.
    if (plan.header.scale <= 0)
        return total;
    const std::vector<int> perCalculation = ItemQuarters(plan);
    // ItemQuarters signals failure by a result that does not match the sections one for one; the
    // loop below relies on that match to number the exercises.
    if (perCalculation.size() != plan.sections.size()) {
        total.shared = false;
        total.text += QStringLiteral(". ") + FromUtf8(ItemQuartersFault(plan));
        return total;
    }
    QStringList parts;
    for (std::size_t k = 0; k < perCalculation.size(); ++k) {
        QString part = FromUtf8(PointsText(perCalculation[k], Notation::French)) +
                       QStringLiteral(" par calcul");
        // A lone section needs no number; otherwise they count from 1.
        if (perCalculation.size() > 1)
            part += QStringLiteral(" en exercice %1").arg(k + 1);
        parts << part;
    }
    total.text += QStringLiteral(", sur %1 : %2").arg(plan.header.scale).arg(parts.join(", "));
    return total;
}

} // namespace vx
