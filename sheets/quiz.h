// Sheets and tests as quizzes for Moodle: one question per item, in Moodle
// XML or in GIFT, each version in a category of its own
// ("Vexalor/P1_070319"), so that a quiz of random questions drawn from one
// category per pupil gives each a different version.
//
// A number is asked as a numerical question (tolerance 0; Moodle reads the
// digit groups and the decimal comma of the pupil's language); any other
// answer as a short answer accepting the forms a pupil can type: as
// printed, without blanks, "^" for an exponent, "*" or "x" for the sign ×,
// a point or a comma.
#pragma once

#include "sheets/evaluation.h"
#include "sheets/sheet.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

struct QuizQuestion {
    std::string name; // "P1_070319 3b"
    // The question's text: its instruction on one line and the item,
    // exponents in <sup>.
    std::string html;
    std::string answer; // the item's answer as printed
    double grade = 1;   // the question's default mark
};

struct QuizVersion {
    std::string category; // "Vexalor/P1_070319"
    std::vector<QuizQuestion> questions;
};

// The questions of a sheet of an exercise kind (none for the table):
// "CODE ra", r the row and a the item's letter, under `instruction`.
QuizVersion QuizOfSheet(const Sheet& sheet, std::string_view instruction);

// What a sheet's questions ask: the sheet's instruction, or, when it is the
// kind's default for sheets ("Calculer" on a decomposition), the kind's own
// for tests and quizzes (TestInstruction): a question stands alone, "Calculer
// : 420" asks nothing.
std::string_view QuizInstruction(Kind kind, std::string_view sheetInstruction);
std::string_view QuizInstruction(const KindInfo& kind, std::string_view sheetInstruction);

// The questions of a version of a test: "CODE k.ra", k the section; each
// item's mark its share of its question's points, or, drawn by classes, the
// points of one calculation.
QuizVersion QuizOfTest(const TestVersion& version);

// The text of an item as printed in HTML: "&", "<" and ">" escaped, each run
// of superscript characters as <sup> and its plain characters ("7⁴" gives
// "7<sup>4</sup>", "10⁻³" gives "10<sup>-3</sup>").
std::string ItemHtml(std::string_view text);

// The same in the sheet markup, as a pane draws it: "<" as "<lt>", tabs as
// "<tab>", line breaks as a blank (EscapeMarkupText), superscript runs as
// <sup> ("10⁻³" gives "10<sup>-3</sup>").
std::string ItemMarkup(std::string_view text);

// The answer as a decimal number with a point and no blanks ("2 401" gives
// "2401", "−0,002 7" gives "-0.0027") when it is one, else nothing.
std::optional<std::string> NumericAnswer(std::string_view answer);

// Every form a pupil may type for an answer that is not a number, the
// printed one first, each once.
std::vector<std::string> AcceptedForms(std::string_view answer);

// The versions in Moodle XML: <quiz>, then for each version a category
// question and its questions. UTF-8; what XML 1.0 forbids (control
// characters, U+FFFE, U+FFFF) is left out of every text, and a byte that is
// no UTF-8 written U+FFFD.
std::string MoodleXml(const std::vector<QuizVersion>& versions);

// The versions in GIFT: for each version "$CATEGORY: ..." and its
// questions, "::NAME::[html]TEXT{...}", GIFT's special characters escaped.
std::string Gift(const std::vector<QuizVersion>& versions);

// A quiz file as it can be written version by version, so that the quiz of
// 500 versions is never whole in memory: its head, each version's part one
// after the other, then its tail; MoodleXml and Gift are these pieces
// joined.
struct QuizFormat {
    std::string_view head;
    std::string (*version)(const QuizVersion& version);
    std::string_view tail;
};
const QuizFormat& MoodleXmlFormat();
const QuizFormat& GiftFormat(); // no head, no tail

// The quiz file of the versions in `format`, its pieces joined.
std::string QuizFile(const QuizFormat& format, const std::vector<QuizVersion>& versions);

// One version's part of each format.
std::string MoodleXmlVersion(const QuizVersion& version);
std::string GiftVersion(const QuizVersion& version);

// A quiz file larger than this is more than a Moodle site usually takes in
// one upload: its file pickers' usual limit, 100 MB as Moodle counts (in
// units of 1 024 × 1 024 bytes).
inline constexpr std::uint64_t kMoodleUploadLimit = 100ull * 1024 * 1024;

} // namespace vx
