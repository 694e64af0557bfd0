// The marks sheet ("Relevé de notes"): one A4 page for a class of thirty,
// a row per pupil (number, name), a column per exercise with its maximum,
// the total with its maximum and, for a test scaled to a total, the mark on
// that total; empty cells, filled in by hand. An adapted copy's row shows
// its own maxima and a sign explained at the foot of the page.
#pragma once

#include "output/markstable.h"
#include "output/savefile.h"

#include <functional>

namespace vx {

// Text on the sheet is never smaller than this.
inline constexpr qreal kMarksPoints = 10;

// The sheet of `table` into `sink`, on as few pages as its rows need, each
// with the title, the class, the date and the header row. False when the
// table has no row, `stopped` says so, or the file cannot be made. Needs a
// QGuiApplication (fonts).
bool RenderMarksSheet(const MarksTable& table, ByteSink& sink,
                      const std::function<bool()>& stopped = {});

} // namespace vx
