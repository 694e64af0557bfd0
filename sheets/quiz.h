// Sheets and tests as quizzes for Moodle: one question per item, in Moodle
// XML or in GIFT, each version in a category of its own
// ("Vexalor/P1_070319"), so that a quiz of random questions drawn from one
// category per pupil gives each a different version.
//
// A numerical question (tolerance 0) only where any number typed that has
// the answer's value is right: a whole number asked as a value ("Calculer :
// 7⁴"). Moodle's numerical type reads "7,7x10^-1" and "7.7e-1" as numbers,
// so a question asking a form (a decimal writing, a scientific notation, a
// power) would take the question typed back; and it reads the decimal mark
// of the pupil's language ("0,25" is 25 to an English profile), so a number
// with a decimal part is a short answer too. A short answer accepts the
// spellings the answer-reading rule takes as right (sheets/answers.h): as
// printed, without blanks, "^" for an exponent, "*" or "x" for the sign ×,
// a point or a comma, "-" or the printed "−", and the other writings of the
// form asked (0,125 for 1/8, the factors in another order), Moodle's "*"
// wildcard escaped.
#pragma once

#include "sheets/answers.h"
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
    Item item; // its question and answer as printed
    // What the answer asks for beyond its value.
    AnswerForm form = AnswerForm::Value;
    // The question's default mark, in hundredths of a point: Moodle keeps
    // marks as decimals, so hundredths add up to a version's total exactly.
    int hundredths = 100;
};

struct QuizVersion {
    std::string category; // "Vexalor/P1_070319"
    std::vector<QuizQuestion> questions;
};

// The questions of a sheet of an exercise kind (none for the table):
// "CODE ra", r the row and a the item's letter, under `instruction`.
QuizVersion QuizOfSheet(const Sheet& sheet, std::string_view instruction);

// What a sheet's or a section's questions ask: the instruction printed, or,
// when it is the general "Calculer" or the kind's default for sheets, the
// kind's own for tests and quizzes (TestInstruction): a question stands
// alone, "Calculer : 420" asks nothing, and "Calculer : 2⁵ × 2³" asks 256
// where the short answer takes 2⁸.
std::string_view QuizInstruction(Kind kind, std::string_view sheetInstruction);
std::string_view QuizInstruction(const KindInfo& kind, std::string_view sheetInstruction);

// The questions of a version of a test: "CODE k.ra", k the section; each
// item's mark its share of its row's points in hundredths that add up to
// the section's points exactly (SharedHundredths), or, drawn by classes,
// the points of one calculation.
QuizVersion QuizOfTest(const TestVersion& version);

// What an item's answer asks for (FormOf); a kind beyond the table of
// kinds (one a test makes for itself) asks a value.
AnswerForm QuizFormOf(Kind kind, const Item& item);

// The text with the markup characters of XML and HTML escaped ("&", "<",
// ">", "\""), what XML forbids left out and a byte that is no UTF-8 as
// U+FFFD, as a text editor shows it.
std::string EscapeXml(std::string_view s);

// The text of an item as printed in HTML: "&", "<" and ">" escaped, each run
// of superscript characters as <sup> and its plain characters ("7⁴" gives
// "7<sup>4</sup>", "10⁻³" gives "10<sup>-3</sup>").
std::string ItemHtml(std::string_view text);

// `total` hundredths shared in proportion to `weights` (none negative, not
// all 0): each share rounded down, then the hundredths left one each to the
// largest remainders, the earlier first among equals, so that the shares
// add up to `total` exactly.
std::vector<int> SharedHundredths(int total, const std::vector<int>& weights);

// Whether a question is asked as a numerical question: a value asked
// (AnswerForm::Value) and a whole number as answer.
bool AskedAsNumber(const QuizQuestion& question);

// The same in the sheet markup, as a pane draws it: "<" as "<lt>", tabs as
// "<tab>", line breaks as a blank (EscapeMarkupText), superscript runs as
// <sup> ("10⁻³" gives "10<sup>-3</sup>").
std::string ItemMarkup(std::string_view text);

// The answer as a decimal number with a point and no blanks ("2 401" gives
// "2401", "−0,002 7" gives "-0.0027") when it is one, else nothing.
std::optional<std::string> NumericAnswer(std::string_view answer);

// The answers a short answer lists: the rule's right spellings
// (RightSpellings), the printed one first, each once, as typed (a quiz
// format escapes "*" from its wildcard); the printed answer alone when the
// rule cannot read it.
std::vector<std::string> ShortAnswerForms(const QuizQuestion& question);

// The versions in Moodle XML: <quiz>, then for each version a category
// question and its questions, each question's text in CDATA as Moodle's own
// export writes it (its reader drops a run of blanks between an entity and
// a character beyond ASCII: "5&lt;sup&gt;2&lt;/sup&gt; × 7" would read
// "5²× 7"). UTF-8; what XML 1.0 forbids (control
// characters, U+FFFE, U+FFFF) is left out of every text, and a byte that is
// no UTF-8 written U+FFFD.
std::string MoodleXml(const std::vector<QuizVersion>& versions);

// The versions in GIFT: for each version "$CATEGORY: ..." and its
// questions, "::NAME::[html]TEXT{...}", GIFT's special characters escaped.
// GIFT has no syntax for a question's mark: each imports as 1 point.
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
