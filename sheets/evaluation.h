// Graded tests ("évaluations"): one to eight sections, each a number of
// questions of one exercise kind at one level with its points per question,
// under a header with the class, the date, the pupil's name and the total.
//
// A version of a test is fixed by its code, which holds every section (kind,
// level, questions, points) and six digits of its own: "P1S10x1RA5x2_070319".
// Each section's rows are the first rows of a sheet of its kind and level
// whose six digits come from the test's digits and the section's place, so a
// section reads exactly as a sheet of its kind does. The header's texts and
// the instructions are not in the code: typed back, a code gives the same
// items whatever they say.
#pragma once

#include "sheets/rng.h"
#include "sheets/sheet.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

inline constexpr int kMaxSections = 8;
// Versions of a test in one go, as for class sets of sheets.
inline constexpr SettingRange kVersionsRange{1, 500, 28};

inline constexpr std::string_view kDefaultTestTitle = "Évaluation";

struct TestHeader {
    std::string title = std::string(kDefaultTestTitle);
    std::string className;   // "Classe : 4B"; left out when empty
    std::string date;        // "Date : jeudi 17 décembre"; left out when empty
    std::string duration;    // "Durée : 30 min"; left out when empty
    bool calculator = false; // "Calculatrice autorisée" / "Calculatrice interdite"
    // The total the points are scaled to ("… / 20"); 0 keeps the sum of the
    // points of the questions.
    int scale = 0;
    bool operator==(const TestHeader&) const = default;
};

// Totals a test may be scaled to.
inline constexpr SettingRange kScaleRange{1, 100, 20};

// How a test's code draws its items. The first form, of the codes printed
// before there were classes of items ("P1S4x1_070319"): a section's numbers
// are its rows and the points of a row, its rows those of a sheet. The
// second, of every code drawn now ("P1F16x1_S070319"): the numbers are the
// section's calculations and the points of one calculation, drawn by
// classes of items (sheets/fair.h) so that every version is as hard as the
// others, the letter before the digits saying whether the calculator is
// forbidden ("S", sans) or allowed ("C") -- the draw keeps within what a
// pupil does by hand without it.
enum class TestForm { Rows, Fair };

struct TestPlan {
    std::vector<TestSection> sections;
    TestForm form = TestForm::Fair;
    TestHeader header;
    Notation notation = Notation::French;
    // Between the rows of a section, as on the sheets.
    int spacing = kSpacingRange.value;
    int separator = kSeparatorRange.value;
};

// Why a test cannot be made, in one line of French for the window (the
// command line has its own words for its options): no section, more than
// kMaxSections, the table of primes, a level, a count or points out of
// range, a total that leaves a section without a point (ScaleShortfall).
// Empty when the test can be made.
std::string TestPlanFault(const TestPlan& plan);

// A section that the header's total leaves without a quarter of a point
// (eight sections on 1 point: four get nothing), the first such, from 1,
// and the least total from which every total up to kScaleRange.max gives
// each section a quarter at least; 0 when none does.
struct ScaleShortfall {
    int section = 0;
    int leastScale = 0;
};
std::optional<ScaleShortfall> SectionWithoutPoints(const TestPlan& plan);

// Each section's points after scaling, in quarters of a point: a section's
// questions times its points, or, when the header scales, those shares of
// scale x 4 quarters, rounded so that they add up to it exactly (largest
// remainders; ties to the earlier section).
std::vector<int> SectionQuarters(const TestPlan& plan);
int TotalQuarters(const TestPlan& plan);

// For the second form: the points of one calculation of each section, in
// quarters of a point. Unscaled, each section's own; scaled, whole quarters
// as near the section's share of the total as can be that add up to the
// total exactly. Empty when the total cannot be shared so (23 calculations
// on 20 points): ItemQuartersFault says why, in French.
std::vector<int> ItemQuarters(const TestPlan& plan);
std::string ItemQuartersFault(const TestPlan& plan);

// The rows a section's items take: its questions in the first form, its
// calculations in rows of its kind's width in the second (the last row may
// be shorter).
int RowsOf(const TestSection& section, TestForm form);

// Points written as the test prints them: "5", "0.25" or "0,25", "6.75".
std::string PointsText(int quarters, Notation notation);
// A number of points that need not be whole quarters (a question's share of
// a scaled section), at most two decimals: "0.34" or "0,34".
std::string PointsText(double points, Notation notation);

// The code of a test with these sections and digits (six decimal digits):
// each section as its kind's letters (P1, P2, R, D, PN, NP), its level's
// letter (F, S, A), its questions, "x" and its points per question with a
// decimal point ("P1S10x1", "RA5x2.5"), one after the other, then "_" and
// the digits. At most 47 characters for four sections.
std::string TestReference(std::span<const TestSection> sections, std::string_view digits);

// A fresh code for the sections: six digits (three draws of 0 to 99) from
// the session's engine.
std::string DrawTestReference(std::span<const TestSection> sections, Rng& session);

// `count` codes of versions of the test, one after the other from the
// session's engine, each with items no other has (a code or a set of items
// already drawn is drawn again, as long as there are others to find).
// Throws std::invalid_argument for a count outside kVersionsRange or
// sections that are no test (TestPlanFault).
std::vector<std::string> DrawTestReferences(std::span<const TestSection> sections, int count,
                                            Rng& session);

// `count` codes as above for the plan's sections, form and calculator
// (header.calculator).
std::vector<std::string> DrawTestReferences(const TestPlan& plan, int count, Rng& session);

// The code of a plan of the second form: TestReference's sections, "_",
// "S" or "C" for the calculator, the six digits.
std::string FairTestReference(std::span<const TestSection> sections, bool calculator,
                              std::string_view digits);

// Why a text is no test's code: the first part that is wrong, in the order
// they are typed, so that a message can say which to mend.
struct TestReferenceFault {
    enum class Part {
        NotACode,  // nothing like a section's "4x1" in it: no test's code at all
        Kind,      // letters of no kind
        Level,     // a level's letter other than F, S or A
        Shape,     // no "QUESTIONSxPOINTS" after the level's letter
        Questions, // questions outside kQuestionsRange
        Points,    // points per question outside 0.25 to 10, or not in quarters
        Sections,  // more than kMaxSections
        Digits,    // not six digits after the sections
    };
    Part part = Part::NotACode;
    int section = 0;   // from 1, for Kind to Points
    std::string typed; // the part as typed, in capitals, cut to a few characters
    bool operator==(const TestReferenceFault&) const = default;
};

// A code as a teacher types it: letter case forgiven, blanks and hyphens
// between the sections or before the digits ignored, a decimal comma taken
// for the point. Nothing when the text is no test's code (or one beyond
// kMaxSections, the ranges, or an unknown kind); `fault` (if given) then
// says why.
struct ParsedTestReference {
    std::vector<TestSection> sections; // instructions empty
    TestForm form = TestForm::Rows;
    bool calculator = false; // for TestForm::Fair: "C" before the digits
    std::string digits;
    std::string ref; // as the program writes it
};
std::optional<ParsedTestReference> ParseTestReference(std::string_view code,
                                                      TestReferenceFault* fault = nullptr);

// What is wrong in a code, in one line: in English for the command line
// ("section 2: 99 questions, 1 to 40"), in French for the window
// ("Exercice 2 : 99 questions, de 1 à 40"). Empty for NotACode, which each
// says in its own way.
std::string EnglishTestReferenceFault(const TestReferenceFault& fault);
std::string FrenchTestReferenceFault(const TestReferenceFault& fault);

// A test of the sections of a code, the rest of `texts` (header,
// instructions of the sections in order where they have one, notation,
// spacing): what a typed code gives.
TestPlan PlanOfReference(const ParsedTestReference& parsed, const TestPlan& texts = {});

// What one pupil's copy changes, chosen per pupil in the same set: the
// items and the code stay those of the pupil's version.
struct TestAdaptation {
    bool large = false; // printed in large print (the writers' concern)
    // The share of each section's items the copy keeps, in percent (its
    // first items, at least one a section); 100 keeps them all.
    int percent = 100;
    bool Adapted() const { return large || percent < 100; }
    bool operator==(const TestAdaptation&) const = default;
};
inline constexpr SettingRange kAdaptedPercentRange{25, 100, 75};

// One section of a version as made: its section, the instruction it prints,
// its points after scaling and the items of each question row, in the test's
// notation.
using VersionSection = SheetSection;

// One version of a test: a sheet of its sections (its code, the markup of
// the test and of its correction, what each of their lines is), its pupil
// and what the pupil's copy changes.
struct TestVersion : Sheet {
    std::string name; // the pupil's, as typed; empty without a class list
    int totalQuarters = 0;
    Notation notation = Notation::French; // of its numbers and points
    TestAdaptation adaptation;            // what the pupil's copy changes
};

// The version of this code: its sections (kind, level, questions, points)
// and its form are the code's, the plan gives the texts (header, each
// section's instruction by its place, notation, spacing), as
// PlanOfReference. The markup: the code and the title on the first line
// (" - Corrigé - " after the code on the correction, as on a sheet's), the
// class, date, duration and calculator line, the name line ("Nom : " and the
// pupil, or room to write it) with "Note :" and "/ T", then each section:
// "Exercice k (p points)" in bold, its instruction and its numbered rows as
// its kind's sheets write them; the lines recorded as they are written.
//
// Throws std::invalid_argument, naming the culprit, when the code is no
// test's, or the test cannot be made (TestPlanFault).
TestVersion GenerateTest(const TestPlan& plan, std::string_view ref, std::string_view name = {},
                         const TestAdaptation& adaptation = {});

// The sheet code a section's rows are drawn from: its kind and level's
// prefix and six digits drawn from the test's digits and the section's
// place (from 0).
std::string SectionSheetReference(const TestSection& section, std::string_view digits, int index);

// The name of the files of these versions: "FIRST-LAST", or the one code.
std::string TestBundleName(const std::vector<TestVersion>& versions);

} // namespace vx
