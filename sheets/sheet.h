// Exercise sheets: one click draws the questions of one kind and builds the
// question sheet and its correction side by side, in sheet markup.
//
// A sheet is fixed by its kind, its reference code and its settings: the six
// digits of the code are drawn from the session's engine, and every item of
// the sheet then comes from an engine seeded from the code alone, so the code
// printed on a sheet is enough to make that sheet and its correction again.
#pragma once

#include "sheets/kinds.h"
#include "sheets/rng.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// The title line of the window at design time: 29 blanks after "Nom :", 31
// after "Prénom :".
inline constexpr std::string_view kDefaultTitle =
    "Nom :                             Prénom :                               Classe :";

// The instruction line of the window at design time.
inline constexpr std::string_view kDefaultInstruction = "Calculer";

// The instruction a sheet of this kind prints unless the teacher gives one:
// the kind's own ("Écrire sous la forme d'une seule puissance" for the rules
// of calculation), else kDefaultInstruction.
std::string_view DefaultInstruction(Kind kind);

// The instruction a test's section and a quiz's questions of this kind print
// unless the teacher gives one: each kind's own ("Décomposer en produit de
// facteurs premiers"). The sheets keep DefaultInstruction, so that their
// texts read as they always have.
std::string_view TestInstruction(Kind kind);

// The range of a whole-number setting and its design value: the window's
// number fields, the command line and the generators' checks all take them
// from here.
struct SettingRange {
    int min;
    int max;
    int value;
};

// N: questions on a sheet. Beyond 40 the pools of items would run dry.
inline constexpr SettingRange kQuestionsRange{1, 40, 20};
// B: empty lines after each question but the last (after each full row of
// the table of primes).
inline constexpr SettingRange kSpacingRange{0, 5, 1};
// Hyphens in the separator line.
inline constexpr SettingRange kSeparatorRange{0, 200, 160};
// Last number tested by the table of primes.
inline constexpr SettingRange kBoundRange{10, 9999, 100};
// The level of the exercise kinds' items (kLevelEasy to kLevelDeep).
inline constexpr SettingRange kLevelRange{kLevelEasy, kLevelDeep, kLevelStandard};

// "Facile", "Standard", "Approfondi".
std::string_view LevelName(int level);

// What the items of an exercise kind hold at a level, in one short French
// line for the window's tip ("Facile : valeurs jusqu'à 10 000, …"); empty for
// the table of primes, which has no levels, and for a level that is none.
//
// What a click draws: the first form's rows at the standard level, the
// classes of items (FairLevelDescription) at the others.
std::string LevelDescription(Kind kind, int level);

// How numbers are written on both sheets: with a decimal point and the
// letter x for multiplication ("6.06 x 10⁶", "0.002 7"), as the program first
// did, or as French pupils are taught, with a decimal comma and the sign ×
// ("6,06 × 10⁶", "0,002 7"). Digits are grouped alike either way. The window
// and the command line choose French unless told otherwise; SheetSettings
// keeps Point, so that the core's sheets read as they always have.
enum class Notation { Point, French };

struct SheetSettings {
    int questions = kQuestionsRange.value;
    int spacing = kSpacingRange.value;
    int separator = kSeparatorRange.value;
    std::string title = std::string(kDefaultTitle);
    std::string instruction = std::string(kDefaultInstruction);
    int bound = kBoundRange.value;
    Notation notation = Notation::Point;
    // The level of the codes DrawReference draws; a code carries its level,
    // so GenerateSheet takes it from the code.
    int level = kLevelRange.value;
};

// One item of a sheet as printed, in plain text: its question ("7⁴",
// "2² × 3 × 7", "0,008 7") and its answer ("2 401", "1/8", "8,7 × 10⁻³"),
// exponents in superscript characters, numbers in the sheet's notation.
struct Item {
    std::string q;
    std::string a;
    // The id of its class (sheets/fair.h) for the items of codes of the
    // second form, drawn by classes; empty for the items of older codes.
    std::string cls = {};
    bool operator==(const Item&) const = default;
};

struct Sheet {
    std::string ref;        // the reference code, e.g. "P1_070319" or "TNP_100"
    std::string question;   // markup of the question sheet
    std::string correction; // markup of the correction; empty for the table
    int level = kLevelStandard;
    // The items of each question row, in order; none for the table.
    std::vector<std::vector<Item>> items;
};

std::string_view KindPrefix(Kind kind);

// The command-line name of the kind, the one KindFromName takes.
std::string_view KindName(Kind kind);

// The kind named by its command-line name: puiss1, puiss2, regles, decomp,
// p10nb, nbp10, table.
std::optional<Kind> KindFromName(std::string_view name);

// The prefix of the codes of a kind at a level: the kind's prefix at the
// standard level ("P1_"), else the kind's prefix with the level's letter
// before its last "_": "P1F_" (Facile), "P1A_" (Approfondi), "DecompF_",
// "P10_NBA_".
std::string ReferencePrefix(Kind kind, int level);

// The prefix of the codes of the second form, whose items are drawn by
// classes (sheets/fair.h) so that the versions of a class set are equally
// hard: the kind's prefix with the level's letter, always written, and "2"
// before its last "_": "P1F2_", "P1S2_", "P1A2_", "DecompS2_", "P10_NBA2_".
std::string FairReferencePrefix(Kind kind, int level);

// Whether a code of an exercise kind is of the second form (IsReferenceOf
// holds).
bool IsFairReference(Kind kind, std::string_view ref);

// Draws a reference code for the kind: the prefix of settings.level and three
// pairs of digits (three draws of 0 to 99) from the session's engine; "TNP_"
// and the bound for the table, which draws nothing. The standard level keeps
// the first form, so that a click gives the sheets it always gave; the
// other levels, whose draws were mended, the second.
std::string DrawReference(Kind kind, const SheetSettings& settings, Rng& session);

// True when GenerateSheet takes `ref` for this kind: the prefix of one of the
// kind's levels and exactly six digits for the exercise kinds; for the
// table exactly the code DrawReference gives, "TNP_" and the bound of the
// settings.
bool IsReferenceOf(Kind kind, const SheetSettings& settings, std::string_view ref);

// The level a code of an exercise kind is of (IsReferenceOf holds).
int LevelOfReference(Kind kind, std::string_view ref);

// The sheet with this reference code. For the exercise kinds the code
// must be the prefix of one of the kind's levels and six digits; every item
// is drawn, at that level, from Rng::ForReference(ref), so kind, code and
// settings fix the sheet, and the first rows of a longer sheet are those of
// a shorter one.
//
// A question count below 1 gives the two headers alone. Throws
// std::invalid_argument, naming the culprit, when the code does not fit the
// kind (IsReferenceOf) or a setting lies outside its range: more than
// kQuestionsRange.max questions (the pools of items would run dry), spacing
// or separator outside their ranges, and for the table a bound outside
// kBoundRange.
Sheet GenerateSheet(Kind kind, const SheetSettings& settings, std::string_view ref);

// The same for a kind given by its row, which the table of kinds need not
// hold (a kind a test writes for itself): what these need of the kind comes
// from the row alone. Those taking a Kind read its row (InfoOf).
std::string ReferencePrefix(const KindInfo& kind, int level);
std::string FairReferencePrefix(const KindInfo& kind, int level);
bool IsFairReference(const KindInfo& kind, std::string_view ref);
bool IsReferenceOf(const KindInfo& kind, const SheetSettings& settings, std::string_view ref);
int LevelOfReference(const KindInfo& kind, std::string_view ref);
std::string_view DefaultInstruction(const KindInfo& kind);
std::string_view TestInstruction(const KindInfo& kind);
std::string LevelDescription(const KindInfo& kind, int level);
Sheet GenerateSheet(const KindInfo& kind, const SheetSettings& settings, std::string_view ref);

// DrawReference, then GenerateSheet: what a click on a generator button does.
// Throws std::invalid_argument for settings out of range, as GenerateSheet.
Sheet NewSheet(Kind kind, const SheetSettings& settings, Rng& session);

// `count` different codes of an exercise kind at a level, drawn one after
// the other from the session's engine (a code already drawn is drawn again):
// one version of a sheet per pupil, of the second form at every level, so
// that every pupil's sheet takes as many items of each class. At most a
// million, the number of codes there are.
std::vector<std::string> DrawReferences(Kind kind, int count, Rng& session,
                                        int level = kLevelStandard);

// The name of a file that holds these sheets one after the other: the first
// and the last codes, "FIRST-LAST", or the one code of a single sheet; empty
// for no sheet.
std::string BundleName(const std::vector<Sheet>& sheets);
// The same from the codes of the first and the last of the sheets (or of
// the versions of a test): the one code when they are the same.
std::string BundleName(std::string_view first, std::string_view last);

// A code as a teacher types it from a sheet: blanks around it are ignored,
// the letter case of the prefix is forgiven, and each "_" of the prefix may be
// typed as a blank or a hyphen, or left out ("p1_070319 ", "P1 070319",
// "p1-070319", "P1070319", "Decomp_123456", "tnp 500").
struct ParsedReference {
    Kind kind;
    std::string ref; // as the program writes it: "P1_070319", "P1F_070319", "TNP_500"
    int bound = 0;   // the table's bound, for "TNP_" codes
    int level = kLevelStandard;
    bool fair = false; // of the second form ("P1F2_070319")
};

// Why a text is not a code, so that a message can say what to change.
enum class ReferenceFault {
    NotACode,        // no kind's prefix and digits as printed on a sheet
    BoundOutOfRange, // the table's prefix and a bound outside kBoundRange
};

// The kind and code, or nothing when the text fits no kind: an exercise
// kind's prefix and exactly six digits, or "TNP_" and a bound within
// kBoundRange written as the program writes it (no leading zero). When there
// is nothing, `fault` (if given) says why.
std::optional<ParsedReference> ParseReference(std::string_view code,
                                              ReferenceFault* fault = nullptr);

// An example of each form ParseReference takes, for messages: "P1_123456",
// ..., "TNP_100".
std::vector<std::string> ReferenceForms();

} // namespace vx
