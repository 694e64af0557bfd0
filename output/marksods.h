// The marks sheet as an OpenDocument spreadsheet (.ods), for LibreOffice
// and for pasting into school software: the pupil's name in column A, a
// mark per exercise in the next columns, the total as a formula of them
// and, for a test scaled to a total, the mark on that total as a formula
// of the total and the copy's maximum. An adapted copy says so in the last
// column, with its own maxima, and its formula divides by its own total.
#pragma once

#include "output/markstable.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace vx {

// Marks already in the cells, row by row and exercise by exercise (the
// tests fill some in to see the formulas computed); none leaves every cell
// empty for the teacher.
using FilledMarks = std::vector<std::vector<std::optional<double>>>;

// The spreadsheet of `table`: a title line (title, class, date), a header
// line ("Élève", "Ex. 1 / 4", …, "Total / 16", "Note / 20"), then a line per
// pupil from line 3. The same table gives the same bytes. False when the
// table has no row or the archive cannot be made.
bool RenderMarksOds(const MarksTable& table, QByteArray* bytes, const FilledMarks& marks = {});

} // namespace vx
