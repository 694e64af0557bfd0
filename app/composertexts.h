// The composer's texts about what a test holds: the levels with the class
// they fit, what a section's rows hold, and the total a teacher will mark,
// scaled to 20 per calculation or why it cannot be. Kept away from the
// widgets, so that the dialog only shows them.
#pragma once

#include "sheets/evaluation.h"

#include <QString>

namespace vx {

// A level with the class it fits: "Facile (4e)", "Standard (4e)",
// "Approfondi (3e)"; empty for a level that is none.
QString LevelCaption(int level);

// What a kind's items hold at a level in a test (FairLevelDescription): its
// classes of items with their bounds and the bound without calculator. A
// kind whose classes are not written yet is described as its sheets are
// (LevelDescription) rather than not at all.
QString LevelText(Kind kind, int level);

// What the rows of a section hold as a test drawn by classes lays them out
// (RowsOf): "4 lignes de 4",
// "1 ligne de 3", "3 lignes : 2 + 2 + 1", "11 lignes : 10 de 4 et 1 de 2".
QString RowsText(const TestSection& section);

// "16 points", "1,5 point", "0,25 point": points in quarters, in French.
QString PointsInFrench(int quarters);

// The total of a composed test: "Total : 16 points (16 calculs)", then with
// a scale the points of one calculation after scaling ("sur 20 : 1,25 par
// calcul", "… en exercice 1, 0,5 par calcul en exercice 2"), or why the
// total cannot be shared so (ItemQuartersFault); `shared` is false then, and
// the test cannot be written.
struct CompositionTotal {
    QString text;
    bool shared = true;
};
CompositionTotal TotalOf(const TestPlan& plan);

} // namespace vx
