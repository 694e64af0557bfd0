// Questions flash: mental maths at the board. A series of questions is
// shown one at a time with a countdown, pupils write their answers on a
// slip, then the answers are shown.
//
// A series is fixed by its code, as a sheet is, so that the same series can
// be shown again to another class or to check an answer later:
//
//   - a mix of kinds: "QF", each section's kind letters, level letter and
//     count, "_", "O" (in the order given) or "M" (mixed), six digits:
//     "QFP1F5PNF5_M070319". Each section's items are those of the same
//     section in a test of the second form with the calculator forbidden
//     (FairTestReference with the same digits, one point a calculation), so
//     a series reads exactly as the sheets and tests of its kinds do; mixed,
//     the questions are then shuffled by an engine seeded from the code.
//   - the first questions of a sheet or of a test: "QF", the number of
//     questions, for a sheet "L" and its rows unless it has
//     kQuestionsRange.max of them, "_" and the sheet's or the test's code:
//     "QF10L20_P1F2_070319", "QF10_P1F2_070319" (40 rows),
//     "QF12_P1F16x1_S070319". The items are those of that sheet, drawn with
//     its rows, or of the test's version of that code, in order. The rows
//     are in the code because a sheet's code of the second form
//     ("P1F2_070319") shares its classes out over the rows drawn: the
//     series of the sheet on screen must be that sheet's, whatever its
//     length. (A code of the first form, "P1_070319", gives any shorter
//     sheet's first rows.)
//
// The seconds per question and when the answers are shown are how a series
// is shown, not what it asks: they are not in the code.
#pragma once

#include "sheets/evaluation.h"
#include "sheets/rng.h"
#include "sheets/sheet.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// Seconds a question stays on the board.
inline constexpr SettingRange kFlashSecondsRange{5, 120, 20};
// Questions in a series.
inline constexpr SettingRange kFlashQuestionsRange{1, 60, 10};
// Sections of a mix, as a test's.
inline constexpr int kMaxFlashSections = kMaxSections;
// Panels side by side on the board: 1, 2 or 4, each its own series.
inline constexpr SettingRange kFlashPanelsRange{1, 4, 1};

// One row of a mix: questions of one exercise kind at one level.
struct FlashSection {
    Kind kind = Kind::Puiss1; // an exercise kind, never the table
    int level = kLevelStandard;
    int count = 5; // kQuestionsRange
    bool operator==(const FlashSection&) const = default;
};

enum class FlashSource {
    Mix,   // rows of kind, level and count
    Sheet, // the first questions of a sheet's code
    Test,  // the first questions of a test's code
};

// What a series is drawn from.
struct FlashPlan {
    FlashSource source = FlashSource::Mix;
    std::vector<FlashSection> sections; // Mix: 1 to kMaxFlashSections
    bool shuffle = false;               // Mix: questions mixed rather than in order
    // Sheet, Test: the code as the program writes it ("P1F2_070319").
    std::string ref;
    // Sheet, Test: how many of its first questions (kFlashQuestionsRange);
    // a test with fewer calculations gives them all.
    int questions = kFlashQuestionsRange.value;
    // Sheet: its rows (kQuestionsRange), as the sheet on screen has them.
    int rows = kQuestionsRange.max;
    bool operator==(const FlashPlan&) const = default;
};

struct FlashQuestion {
    int number = 0; // from 1, in the order shown
    Kind kind = Kind::Puiss1;
    int level = kLevelStandard;
    // The kind's own instruction for a question standing alone
    // (TestInstruction): "Calculer", "Décomposer en produit de facteurs
    // premiers".
    std::string instruction;
    // Question and answer as the sheets print them, in the series'
    // notation, exponents in superscript characters ("5³", "125").
    Item item;
    bool operator==(const FlashQuestion&) const = default;
};

struct FlashSeries {
    std::string code; // as the program writes it
    FlashPlan plan;   // what the code says
    Notation notation = Notation::French;
    std::vector<FlashQuestion> questions;
};

// Why the plan gives no series, in one line of French for the window (the
// command line says it in its own words): no section or more than
// kMaxFlashSections, the table of primes, a level or a count out of range,
// more than kFlashQuestionsRange.max questions in all, a code that is no
// sheet's or test's, a question count out of range. Empty when it does.
std::string FlashPlanFault(const FlashPlan& plan);

// The code of a series of the plan: a mix gets six digits of its own (three
// draws of 0 to 99 from the session's engine); a sheet or a test draws
// nothing ("QF10_P1F2_070319"). Throws std::invalid_argument when the plan
// gives no series (FlashPlanFault).
std::string DrawFlashCode(const FlashPlan& plan, Rng& session);

// Codes of `count` series (1 to kFlashPanelsRange.max) of the same kinds
// and levels, one per panel of a split board, each with items no other has
// as long as there are others to find: a mix with other digits, a sheet's
// or a test's with the codes of other sheets or versions of the same kind
// and level (or sections). The first is DrawFlashCode's.
std::vector<std::string> DrawFlashCodes(const FlashPlan& plan, int count, Rng& session);

// A series' code as read back.
struct ParsedFlashCode {
    FlashPlan plan;
    std::string digits; // a mix's six digits
    std::string code;   // as the program writes it
};

// A code as a teacher types it: letter case forgiven, blanks and hyphens
// between its parts ignored, the sheet's or test's code within it as
// forgiving as ParseReference and ParseTestReference. Nothing when it is no
// series' code; `why` (if given) then says, in French, what to mend.
std::optional<ParsedFlashCode> ParseFlashCode(std::string_view typed, std::string* why = nullptr);

// The series of a code: its questions, numbered from 1, in the notation
// given. Throws std::invalid_argument, naming the culprit, when the text is
// no series' code (ParseFlashCode) or its plan gives no series.
FlashSeries GenerateFlash(std::string_view code, Notation notation = Notation::French);

} // namespace vx
