#include "sheets/calculations.h"

#include "sheets/evaluation.h"

namespace vx {

int MaxCalculations(Kind kind) {
    // A code writes a section's count in two digits, and 40 calculations
    // are already more than one exercise of a test asks.
    return IsExercise(kind) ? kQuestionsRange.max : 0;
}

} // namespace vx
