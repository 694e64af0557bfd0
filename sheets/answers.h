// The one rule by which a pupil's typed answer is read against an item's
// printed answer: the same for a quiz's short answers and for a page that
// corrects itself. docs/answers.md states it for teachers, with its table
// of cases (tests/data/answer_cases.tsv).
//
// A typed answer is read as the program prints answers and as pupils type
// them: blanks anywhere (also the no-break and narrow no-break blanks of digit
// groups), "^", "**", "puissance" or superscript characters for an exponent,
// brackets around an exponent, "x", "X", "×", "*", "·" and the French "." of
// "3,84.10^6" for times, a comma or a point as the decimal mark, "e" or "E"
// notation, "-" or "−" for minus, "/" for a fraction. Every value is exact
// (whole numbers and fractions, never floating point); a number or an
// exponent too large to hold is not read, never rounded.
#pragma once

#include "sheets/kinds.h"
#include "sheets/sheet.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// What a question asks for beyond its value.
enum class AnswerForm { Value, Power, Scientific, Decimal, Decomposition, Fraction };

enum class Verdict { Right, RightOtherForm, Wrong, Unread };

struct AnswerReading {
    Verdict verdict = Verdict::Unread;
    // French: the form asked for (RightOtherForm), why it could not be read
    // (Unread); empty otherwise.
    std::string why;
    bool operator==(const AnswerReading&) const = default;
};

// The form an item's answer asks for, from its kind (and the item, where a
// kind mixes forms).
AnswerForm FormOf(Kind kind, const Item& item);

// Reads a pupil's typed answer against the item's printed answer.
AnswerReading ReadAnswer(std::string_view typed, const Item& item, AnswerForm form);

// Spellings a pupil may type that the rule takes as right, the printed one
// first, each once, at most `limit` of them, for a quiz's short answers. Each
// is a plain text: a "*" in it is the sign times (a quiz format escapes it
// from its own wildcard).
std::vector<std::string> RightSpellings(const Item& item, AnswerForm form, std::size_t limit = 40);

// The names of the forms and of the verdicts in the table of cases
// ("value", "power", …; "right", "form", "wrong", "unread"), and back;
// false for a name that is none.
std::string_view FormName(AnswerForm form);
bool FormNamed(std::string_view name, AnswerForm& form);
std::string_view VerdictName(Verdict verdict);
bool VerdictNamed(std::string_view name, Verdict& verdict);

} // namespace vx
