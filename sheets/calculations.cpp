#include "sheets/calculations.h"

#include "sheets/evaluation.h"

namespace vx {

int MaxCalculations(Kind kind) {
    if (!IsExercise(kind))
        return 0;
    TestSection section;
    section.kind = kind;
    // Rows hold at most the kind's width, so the answer is at most this; the
    // rows themselves are counted as the test lays them out.
    section.questions = kQuestionsRange.max * InfoOf(kind).rowItems;
    while (section.questions > 0 && RowsOf(section, TestForm::Fair) > kQuestionsRange.max)
        --section.questions;
    return section.questions;
}

} // namespace vx
