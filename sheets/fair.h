// Fair draws: the items of each exercise kind at each level fall into
// classes ("carrés de 2 à 12", "puissances de 10"), and every version of a
// sheet or of a test's section takes the same number of items from each
// class, so versions differ only in which item of a class a pupil gets and
// where it stands. A test forbids the calculator or allows it: without it
// every class keeps within what a pupil does by hand at that level.
//
// These draws belong to the codes of the second form (sheets "P1F2_070319",
// tests "…_S070319" and "…_C070319"); the codes printed before keep the
// drawers of rows.h.
#pragma once

#include "sheets/frame.h"
#include "sheets/rng.h"

#include <span>
#include <string_view>
#include <vector>

namespace vx {

// One class of items of a kind at a level.
struct ItemClass {
    // Short, stable and plain ASCII ("square", "cube", "power10"): the
    // "class" of an item in the command line's JSON, where outside tools
    // check the fairness from.
    std::string_view id;
    // French, with its bounds, as the level's description lists it:
    // "carrés de 2 à 12".
    std::string_view label;
    // Its share of the items, relative to the other classes of the level.
    int weight;
    // How many different items it holds: a sheet never repeats an item, so
    // no class gives more than this many to one version.
    int capacity;
};

// What a kind draws at a level, with the calculator allowed or not.
struct FairLevel {
    std::span<const ItemClass> classes;
    // What "Calculatrice interdite" keeps every item within, in French
    // ("valeurs jusqu'à 10 000"); the same text whether or not the
    // calculator is allowed, empty when the level needs none anyway.
    std::string_view handBound;
};

// How many items of `items` each class gives, the same for every version:
// shares of `items` by weight, rounded by largest remainders (ties to the
// earlier class), then what a class cannot hold (its capacity) handed on to
// the others by weight. Throws std::logic_error when the classes hold fewer
// than `items` items together.
std::vector<int> ClassQuotas(std::span<const ItemClass> classes, int items);

// The class of each of `items` places: every class its quota, in an order
// shuffled by `rng` (Fisher-Yates).
std::vector<int> ClassSequence(std::span<const ItemClass> classes, int items, Rng& rng);

// The rows of `items` items of a kind at a level (a last row may be shorter
// than the kind's width), every item's `cls` its class's id.
using FairDrawer = std::vector<RowBodies> (*)(Rng& rng, int level, bool calculator, int items);
using FairLevelOf = FairLevel (*)(int level, bool calculator);

// Each kind's own, in its file. Each throws std::logic_error for a level
// outside kLevelEasy to kLevelDeep (NoSuchLevel).
FairLevel Puiss1FairLevel(int level, bool calculator);
std::vector<RowBodies> DrawFairPuiss1Rows(Rng& rng, int level, bool calculator, int items);
FairLevel Puiss2FairLevel(int level, bool calculator);
std::vector<RowBodies> DrawFairPuiss2Rows(Rng& rng, int level, bool calculator, int items);
FairLevel ReglesFairLevel(int level, bool calculator);
std::vector<RowBodies> DrawFairReglesRows(Rng& rng, int level, bool calculator, int items);
FairLevel DecompFairLevel(int level, bool calculator);
std::vector<RowBodies> DrawFairDecompRows(Rng& rng, int level, bool calculator, int items);
FairLevel P10NbFairLevel(int level, bool calculator);
std::vector<RowBodies> DrawFairP10NbRows(Rng& rng, int level, bool calculator, int items);
FairLevel NbP10FairLevel(int level, bool calculator);
std::vector<RowBodies> DrawFairNbP10Rows(Rng& rng, int level, bool calculator, int items);

// The rows of a kind (through its table row), and its classes: none for a
// kind that draws no classes.
std::vector<RowBodies> DrawFairRows(Kind kind, Rng& rng, int level, bool calculator, int items);
FairLevel FairLevelOfKind(const KindInfo& kind, int level, bool calculator);
FairLevel FairLevelOfKind(Kind kind, int level, bool calculator);

// The level's description for the window and the composer, one French
// text: the class labels with their bounds, then, when the level has one,
// "Sans calculatrice : " and its bound.
std::string FairLevelDescription(const KindInfo& kind, int level);
std::string FairLevelDescription(Kind kind, int level);

} // namespace vx
