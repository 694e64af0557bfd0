// How much a section of a test may hold in the codes drawn now, whose
// numbers count calculations: the composer's spin boxes and the command
// line's checks take it from here, so that both offer the same.
#pragma once

#include "sheets/kinds.h"

namespace vx {

// The most calculations a section of this kind takes: kQuestionsRange.max
// (1 to 10 rows of powers, 14 of rules items, 20 of the other kinds); 0 for
// the table of primes.
int MaxCalculations(Kind kind);

} // namespace vx
