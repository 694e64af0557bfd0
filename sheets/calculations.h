// How much a section of a test may hold in the codes drawn now, whose
// numbers count calculations: the composer's spin boxes and the command
// line's checks take it from here, so that both offer the same.
#pragma once

#include "sheets/kinds.h"

namespace vx {

// The most calculations a section of this kind takes: as many as fill
// kQuestionsRange.max rows of the kind's width (RowsOf), 160 powers, 120
// rules items, 80 of the other kinds; 0 for the table of primes.
int MaxCalculations(Kind kind);

} // namespace vx
