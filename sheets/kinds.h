// The exercise kinds and the table of primes, each described once, in a row
// of its own: what its codes start with, what the command line calls it,
// what its button says, how its headers differ, what it asks, what each
// level holds and which functions draw its rows. Each row is defined in the
// kind's own file, next to its drawers, and listed once in the table of
// sheets/kinds.cpp; everything that lists or dispatches on the kinds (the
// generators, the tests' codes, the command line's names and help, the
// window's captions, the tests) reads the rows.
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

// How many values Kind has: one more than the last, which a new kind
// follows (and names here).
inline constexpr int kKindCount = static_cast<int>(Kind::Regles) + 1;

// What the headers of the exercise kinds differ in.
struct HeaderPieces {
    std::string_view questionTitleClose; // after the title, in the question sheet
    std::string_view bodyStart;          // after the instruction, in both sheets
};

// The pieces several kinds' headers share. The kinds written first close
// the title with a blank before its line breaks, the rules of calculation
// and the powers of ten without; the two powers-of-ten kinds end their
// header with an empty line instead of a line break.
inline constexpr std::string_view kTitleCloseWithBlank = " </u></b><br><br>";
inline constexpr std::string_view kTitleClose = "</u></b><br><br>";
inline constexpr std::string_view kPowersOfTenStart = "<br><br><ce=noir><arial><te=18>";

// How hard the items of a sheet are: 1 "Facile", 2 "Standard" (the draw of
// every code printed before there were levels), 3 "Approfondi".
inline constexpr int kLevelEasy = 1;
inline constexpr int kLevelStandard = 2;
inline constexpr int kLevelDeep = 3;

// A level as the codes and the lists write it.
struct LevelInfo {
    int level;
    std::string_view name; // "Facile"
    // Its letter in the codes of the second form and of tests: "F", "S", "A".
    char letter;
    // Its letter in a sheet's code of the first form: none for the standard
    // level, whose codes are those printed before there were levels.
    std::string_view firstFormLetter;
    // The class whose programme it follows, as the composer names it:
    // "Facile (4e)".
    std::string_view schoolClass;
};

inline constexpr std::array<LevelInfo, 3> kLevels = {{
    {kLevelEasy, "Facile", 'F', "F", "4e"},
    {kLevelStandard, "Standard", 'S', "", "4e"},
    {kLevelDeep, "Approfondi", 'A', "A", "3e"},
}};

// The row of a level from kLevelEasy to kLevelDeep; the standard level's
// for any other.
const LevelInfo& LevelInfoOf(int level);

// Draws the items of one question of a level under the repeat rule and
// builds both of its bodies and its items.
using RowDrawer = RowBodies (*)(Rng& rng, UsedItems& used, int level);

// Everything about one kind. The table of primes fills only what a sheet
// without questions needs (its prefix, names, caption and description).
struct KindInfo {
    Kind kind;
    // Of the reference code of its sheets: "P1_". The level's letter goes
    // before its last "_" ("P1F_", "P1F2_"). ParseReference forgives the
    // letters' case and a "_" left out, so no other kind's code, with or
    // without a level's letter, may read as one of this kind's.
    std::string_view prefix;
    // Of its sections in a test's code ("P1" of "P1S4x1_070319"): short, and
    // none the start of another's; empty for the table, which has no place
    // in a test.
    std::string_view testLetters;
    std::string_view name;        // on the command line: "puiss1"
    std::string_view caption;     // on its button in the window: "Puiss 1"
    std::string_view description; // in the command line's help and the package's
    HeaderPieces header;          // exercise kinds only
    // The instruction its sheets print unless the teacher gives one; empty
    // for kDefaultInstruction ("Calculer"). DefaultInstruction() reads it.
    std::string_view instruction;
    // What a test's section and a quiz ask unless the teacher says
    // otherwise (TestInstruction); empty for the sheets' own.
    std::string_view testInstruction;
    // Draws a row of the codes of the first form; nullptr for the table,
    // which has a text of its own.
    RowDrawer drawRow;
    // Items in a full row: 4 powers, 3 rules items, 2 of the other kinds.
    int rowItems;
    // The draws of the codes of the second form, by classes of items
    // (sheets/fair.h); nullptr for a kind that draws no classes.
    std::vector<RowBodies> (*drawFair)(Rng& rng, int level, bool calculator, int items);
    FairLevel (*fairLevel)(int level, bool calculator);
    // What the first form's rows hold at a level, one French line for the
    // level button's tip; nullptr for the table, which has no levels.
    std::string_view (*levelDescription)(int level);
};

// Every kind, in the order the lists show them (the command line's help, the
// examples of codes): the kinds of exercises from the first taught, then the
// table of primes.
std::span<const KindInfo> Kinds();

// The row of a kind; throws std::invalid_argument for a value no row has.
const KindInfo& InfoOf(Kind kind);

// True for the exercise kinds (questions and a correction), false for the
// table of primes.
inline bool IsExercise(const KindInfo& kind) {
    return kind.drawRow != nullptr;
}
bool IsExercise(Kind kind);

} // namespace vx
