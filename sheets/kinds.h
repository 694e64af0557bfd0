// The exercise kinds and the table of primes, each described once: what its
// reference code starts with, what the command line calls it, what its button
// says, how its headers differ and which function draws its rows. Everything
// that lists or dispatches on the kinds (the generators, the command line's
// names and help, the tests) reads this table.
#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace vx {

class Rng;
class UsedItems;
struct RowBodies;
struct FairLevel;

enum class Kind {
    Puiss1, // elementary powers
    Puiss2, // products of powers
    Decomp, // prime factor decomposition
    P10Nb,  // powers of ten to decimal numbers
    NbP10,  // decimal numbers to powers of ten
    Table,  // table of primes
    // Appended after the table, so that no kind's value moves.
    Regles, // rules of calculation: a product, a quotient or a power of powers as one power
};

// What the headers of the exercise kinds differ in.
struct HeaderPieces {
    std::string_view questionTitleClose; // after the title, in the question sheet
    std::string_view bodyStart;          // after the instruction, in both sheets
};

// How hard the items of a sheet are: 1 "Facile", 2 "Standard" (the draw of
// every code printed before there were levels), 3 "Approfondi".
inline constexpr int kLevelEasy = 1;
inline constexpr int kLevelStandard = 2;
inline constexpr int kLevelDeep = 3;

// Draws the items of one question of a level under the repeat rule and
// builds both of its bodies and its items.
using RowDrawer = RowBodies (*)(Rng& rng, UsedItems& used, int level);

struct KindInfo {
    Kind kind;
    std::string_view prefix;      // of the reference code: "P1_"
    std::string_view name;        // on the command line: "puiss1"
    std::string_view caption;     // on its button in the window: "Puiss 1"
    std::string_view description; // in the command line's help
    HeaderPieces header;          // exercise kinds only
    // The instruction its sheets print unless the teacher gives one; empty
    // for kDefaultInstruction ("Calculer"). DefaultInstruction() reads it.
    std::string_view instruction;
    RowDrawer drawRow; // nullptr for the table, which has a text of its own
    // Items in a full row: 4 powers, 3 rules items, 2 of the other kinds.
    int rowItems;
    // The draws of the codes of the second form, by classes of items
    // (sheets/fair.h); nullptr for the table.
    std::vector<RowBodies> (*drawFair)(Rng& rng, int level, bool calculator, int items);
    FairLevel (*fairLevel)(int level, bool calculator);
    // What a test's section and a quiz ask unless the teacher says
    // otherwise (TestInstruction); the sheets keep `instruction`.
    std::string_view testInstruction;
    // Items of a row with its answers that share a line at large print, at
    // each level (Facile, Standard, Approfondi), where fewer than the
    // general rule's (all, or half of four) fit; 0 keeps the rule.
    std::array<int, 3> largeAnswerItems = {};
};

// The row's largeAnswerItems at a level; 0 for a level that is none.
int LargeAnswerItems(const KindInfo& info, int level);

// Every kind, in the order the lists show them (the command line's help, the
// examples of codes): the kinds of exercises from the first taught, then the
// table of primes.
std::span<const KindInfo> Kinds();

const KindInfo& InfoOf(Kind kind);

// True for the exercise kinds (questions and a correction), false for the
// table of primes.
inline bool IsExercise(Kind kind) {
    return kind != Kind::Table;
}

} // namespace vx
