// What the teacher chooses in "Questions flash…": where the questions come
// from (the sheet on screen, a code typed, or a mix of kinds), how many, the
// seconds per question, when the answers are shown, the split board and the
// screen. The window keeps the last choice in its settings file and gives it
// to the dialog the next time. Mapping it to the core's FlashPlan and to the
// settings file lives here, away from the widgets.
#pragma once

#include "sheets/flash.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace vx {

class FormStorage;

// The source as the dialog's radio buttons offer it.
enum class FlashChoice {
    Shown, // "La feuille affichée": the sheet or the test's version on screen
    Code,  // "Le code d'une évaluation ou d'une série"
    Mix,   // "Un mélange": rows of kind, level and count
};

struct FlashComposition {
    FlashChoice source = FlashChoice::Mix;
    // Mix: its rows, and whether its questions are mixed.
    std::vector<FlashSection> sections = {FlashSection{}};
    bool shuffle = false;
    // Code: as typed.
    QString code;
    // The sheet on screen, or a sheet's or a test's code: how many of its
    // first questions.
    int questions = kFlashQuestionsRange.value;
    int seconds = kFlashSecondsRange.value;
    bool answersAfterEach = false; // else all at the end
    bool endAsTable = true;        // else one by one
    int panels = kFlashPanelsRange.value;
    // The screen's name as Qt gives it; empty for the one the dialog
    // proposes (the second screen when there is one).
    QString screen;
    bool operator==(const FlashComposition&) const = default;
};

// Whether the board can be split so: 1, 2 or 4 panels.
bool IsPanelCount(int panels);

// The sheet on screen as a source: its code, and whether it is a test's.
struct ShownCode {
    std::string ref;
    bool test = false;
    // A sheet's rows as on screen: a code drawn by classes shares them out
    // over its rows, so the series must be drawn with as many.
    int rows = kQuestionsRange.max;
};

// The plan the composition asks for, or why there is none, in French.
struct FlashChoicePlan {
    std::optional<FlashPlan> plan;
    // A series' own code typed: the series it shows again (a mix's digits
    // are in no plan).
    std::string code;
    QString fault;
};
// `shown`: the sheet on screen, none when there is none or it is the table.
FlashChoicePlan PlanOf(const FlashComposition& composition, const std::optional<ShownCode>& shown);

// Codes of `panels` series for the choice, each with items of its own as
// DrawFlashCodes gives them: a series' own code typed comes first. `fresh`
// (another series for the next class): others of the same kinds and levels,
// a mix with new digits, a sheet's or a test's with another sheet or version
// of the same kind and level. Throws std::invalid_argument when the choice
// gives no series.
std::vector<std::string> FlashCodesOf(const FlashChoicePlan& choice, int panels, bool fresh,
                                      Rng& session);

// The codes drawn last, for the same choice drawn again: the slips printed
// and the series shown then agree.
struct FlashDraw {
    FlashPlan plan;
    std::string code;
    int panels = 0;
    std::vector<std::string> codes;
    bool Fits(const FlashChoicePlan& choice, int count) const;
};

// A row of a mix as the settings file keeps it: the kind's command-line
// name, level and count, separated by ";" ("puiss1;2;5"). Nothing for a text
// that is no row within the ranges.
QString FlashSectionText(const FlashSection& section);
std::optional<FlashSection> FlashSectionOfText(const QString& text);

// Keeps the composition in the settings file, after every other key: its
// choices under keys of the main section named after the dialog's controls,
// the rows of the mix as a list of its own. A missing or unreadable value
// leaves the composition's own.
void StoreFlashComposition(FormStorage& storage, FlashComposition& composition);

} // namespace vx
