// What the files for marking a class set share: each pupil's line (number,
// name, the part of the code that tells the versions apart, the maxima of
// the copy), the test's maxima, the items' labels as the copies number
// them, and the points of an item.
#pragma once

#include "sheets/evaluation.h"

#include <QString>

#include <cstddef>
#include <string_view>
#include <vector>

namespace vx {

struct MarksRow {
    std::size_t number = 0; // from 1, in the versions' order
    QString name;           // the pupil's; empty without a class list
    QString code;           // CodeTail of the version's code
    // The copy was adapted (TestAdaptation::Adapted): its maxima are its own.
    bool adapted = false;
    std::vector<int> quarters; // each exercise's maximum on this copy
    int totalQuarters = 0;
};

struct MarksTable {
    QString title;
    QString className; // empty when the header has none
    QString date;      // likewise
    // CodeHead of the codes: the sections, the same on every version.
    QString codeHead;
    int scale = 0; // the header's total ("/ 20"); 0 when not scaled
    Notation notation = Notation::French;
    std::vector<int> quarters; // each exercise's maximum on a full copy
    int totalQuarters = 0;
    std::vector<MarksRow> rows;
    bool anyAdapted() const;
};

// The table of the versions, in their order, under the header's texts. The
// test's maxima are the largest of the versions' (an adapted copy keeps
// fewer items, never more).
MarksTable MarksTableOf(const std::vector<TestVersion>& versions, const TestHeader& header);

// What tells versions of one test apart: the code after its last "_" (the
// six digits, with the calculator's letter before them in the second form).
QString CodeTail(std::string_view ref);
// The rest, the sections, the same on every version of a test.
QString CodeHead(std::string_view ref);

// "Ex. 2".
QString ExerciseLabel(std::size_t index);
// Points as the test prints them: "4", "2,5".
QString PointsLabel(int quarters, Notation notation);

// An item's label as the grid and the answer key number it: its question
// row from 1, and a letter for its place when the row holds several items:
// "3", "2b".
QString ItemLabel(std::size_t row, std::size_t item, std::size_t itemsInRow);

// The points of one item of a section: its own in the second form, else an
// equal share of its row's share of the section's points.
double ItemPoints(const VersionSection& section, std::size_t row);

// The header's title, or the default one when blank, then " - " and `what`.
QString FileTitle(const QString& title, const QString& what);

} // namespace vx
