// The page of exercises that corrects itself: one HTML file that needs
// nothing else (its style and its scripts inside it, nothing fetched, a
// Content-Security-Policy that forbids any request), for a pupil to open
// from a USB stick, a school's file share or a phone. A field per item,
// named by the item's label as the marking grid numbers it ("1a", "3", or
// "2.1a" in a test's second exercise); "Vérifier" (id verifier) reads each
// answer with the answer-reading rule (output/page/answers.js, the same
// rule and table of cases as sheets/answers.h) and marks each field
// (data-verdict: right, form, wrong or unread), a second try, then "Voir la
// correction" (id correction); the score (id score) as "N / M", right
// answers over items. Each question is typeset (exponents in <sup>) and
// spoken ("7 puissance 4").
#pragma once

#include "sheets/answers.h"
#include "sheets/evaluation.h"
#include "sheets/sheet.h"

#include <string>
#include <string_view>
#include <vector>

namespace vx {

struct PageItem {
    std::string label; // "2b", or "2.1a" in a test
    Item item;
    AnswerForm form = AnswerForm::Value;
};

struct PageSection {
    std::string heading; // "Exercice 2" in a test; empty on a sheet
    std::string instruction;
    std::vector<std::vector<PageItem>> rows;
};

struct PageContent {
    std::string ref;
    std::string title;
    std::string pupil; // empty without a class list
    std::vector<PageSection> sections;
};

// A sheet's page, under the instruction a quiz asks (QuizInstruction), so
// that every question stands alone.
PageContent PageOfSheet(const Sheet& sheet, std::string_view instruction);
// A version's page: its title, its pupil, a section per exercise.
PageContent PageOfTest(const TestVersion& version);

// The page as one HTML file, UTF-8. Each field carries its item's question
// and printed answer (data-question, data-answer) and the form asked
// (data-form, as FormName), which the rule's script reads: the answers are
// in the page, which is for practice.
std::string HtmlPage(const PageContent& content);

// How a screen reader should read an item's text: superscript runs as
// "puissance" and the exponent, "×" as "fois", "−" as "moins", "/" as
// "sur" ("7⁴" gives "7 puissance 4").
std::string SpokenItem(std::string_view text);

// The scripts and the style the page holds, as their files are.
std::string_view PageAnswersScript(); // output/page/answers.js
std::string_view PageScript();        // output/page/page.js
std::string_view PageStyle();         // output/page/page.css

} // namespace vx
