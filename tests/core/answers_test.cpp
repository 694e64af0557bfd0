// The answer-reading rule: the shared table of cases (also run by the page's
// script), the page that quotes it, every printed answer of every kind and
// level read right with each of its listed spellings, and texts made to
// break a reader.
#include "sheets/answers.h"

#include "tests/core/sheet_test_support.h"
#include "tests/support/tab_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vx {
namespace {

struct Case {
    int line = 0;
    std::string form;
    std::string question;
    std::string expected;
    std::string typed;
    std::string verdict;
};

std::string FileText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The rows of the table, its header checked.
std::vector<Case> Cases() {
    std::istringstream in(FileText(VEXALOR_ANSWER_CASES));
    std::vector<Case> cases;
    std::string line;
    int number = 0;
    bool header = true;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line.starts_with('#'))
            continue;
        const std::vector<std::string> f = test_support::TabFields(line);
        EXPECT_EQ(f.size(), 5u) << "line " << number << ": " << line;
        if (f.size() != 5)
            continue;
        if (header) {
            EXPECT_EQ(line, "form\tquestion\texpected\ttyped\tverdict");
            header = false;
            continue;
        }
        cases.push_back({number, f[0], f[1], f[2], f[3], f[4]});
    }
    return cases;
}

TEST(AnswerRule, TableOfCases) {
    const std::vector<Case> cases = Cases();
    ASSERT_GT(cases.size(), 50u);
    std::set<std::pair<std::string, std::string>> seen; // form and verdict
    for (const Case& c : cases) {
        AnswerForm form;
        Verdict verdict;
        ASSERT_TRUE(FormNamed(c.form, form)) << "line " << c.line << ": form " << c.form;
        ASSERT_TRUE(VerdictNamed(c.verdict, verdict)) << "line " << c.line << ": " << c.verdict;
        const AnswerReading reading = ReadAnswer(c.typed, {c.question, c.expected}, form);
        EXPECT_EQ(VerdictName(reading.verdict), c.verdict)
            << "line " << c.line << ": \"" << c.typed << "\" for " << c.expected << " (" << c.form
            << "), " << reading.why;
        const bool explained =
            reading.verdict == Verdict::RightOtherForm || reading.verdict == Verdict::Unread;
        EXPECT_EQ(reading.why.empty(), !explained) << "line " << c.line << ": " << reading.why;
        seen.insert({c.form, c.verdict});
    }
    // Every form has its right answers and a wrong one.
    for (const std::string form :
         {"value", "power", "scientific", "decimal", "decomposition", "fraction"})
        for (const std::string verdict : {"right", "wrong", "unread"})
            EXPECT_TRUE(seen.contains({form, verdict})) << form << " has no case " << verdict;
}

// The table of the rule's page, as the test writes it from the rows.
std::string MarkdownTable(const std::vector<Case>& cases) {
    std::string out = "| Form | Question | Printed answer | Typed | Verdict |\n"
                      "|---|---|---|---|---|\n";
    for (const Case& c : cases)
        out += "| " + c.form + " | " + c.question + " | " + c.expected + " | " +
               (c.typed.empty() ? std::string("(nothing)") : "`" + c.typed + "`") + " | " +
               c.verdict + " |\n";
    return out;
}

TEST(AnswerRule, PageQuotesTheTableOfCases) {
    const std::string page = FileText(VEXALOR_ANSWERS_DOC);
    const std::string begin = "<!-- cases: tests/data/answer_cases.tsv -->\n";
    const std::string end = "<!-- end of cases -->";
    const std::size_t from = page.find(begin);
    const std::size_t to = page.find(end);
    ASSERT_NE(from, std::string::npos) << "docs/answers.md lacks " << begin;
    ASSERT_NE(to, std::string::npos) << "docs/answers.md lacks " << end;
    const std::string table = MarkdownTable(Cases());
    EXPECT_EQ(page.substr(from + begin.size(), to - from - begin.size()), table)
        << "docs/answers.md must quote the table of cases as:\n"
        << table;
}

TEST(AnswerRule, WhyNamesTheFormAsked) {
    const Item decomposition{"420", "2² × 3 × 5 × 7"};
    EXPECT_EQ(ReadAnswer("4 × 3 × 5 × 7", decomposition, AnswerForm::Decomposition).why,
              "un produit de facteurs premiers");
    EXPECT_EQ(ReadAnswer("0,77 × 10", {"7,7", "7,7"}, AnswerForm::Decimal).why,
              "l'écriture décimale");
    EXPECT_EQ(ReadAnswer("2^9999", {"2¹⁰", "1 024"}, AnswerForm::Value).why,
              "nombre trop grand pour être lu");
    EXPECT_EQ(ReadAnswer("1 024 €", {"2¹⁰", "1 024"}, AnswerForm::Value).why,
              "caractère non lu : « € »");
}

#ifdef VEXALOR_SANITIZED
constexpr int kSheets = 4;
#else
constexpr int kSheets = 20;
#endif

// Every item's printed answer reads right in its kind's form, and so does
// each spelling listed for a quiz: the printed one first, none twice.
void CheckSheet(Kind kind, const Sheet& sheet) {
    for (const std::vector<Item>& row : sheet.items)
        for (const Item& item : row) {
            const AnswerForm form = FormOf(kind, item);
            const AnswerReading printed = ReadAnswer(item.a, item, form);
            ASSERT_EQ(printed.verdict, Verdict::Right)
                << sheet.ref << ": " << item.q << " = " << item.a << ": " << printed.why;
            const std::vector<std::string> spellings = RightSpellings(item, form);
            ASSERT_FALSE(spellings.empty()) << sheet.ref << ": " << item.a;
            EXPECT_EQ(spellings.front(), item.a) << sheet.ref;
            EXPECT_LE(spellings.size(), 40u);
            EXPECT_EQ(std::set<std::string>(spellings.begin(), spellings.end()).size(),
                      spellings.size())
                << sheet.ref << ": " << item.a;
            for (const std::string& s : spellings)
                ASSERT_EQ(ReadAnswer(s, item, form).verdict, Verdict::Right)
                    << sheet.ref << ": \"" << s << "\" for " << item.a;
        }
}

TEST(AnswerRule, PrintedAnswersAndTheirSpellingsReadRight) {
    Rng session(33);
    for (const Kind kind : test_support::ExerciseKinds())
        for (int level = kLevelEasy; level <= kLevelDeep; ++level)
            for (int n = 0; n < kSheets; ++n) {
                SheetSettings settings;
                settings.questions = 20;
                settings.level = level;
                settings.notation = n % 2 ? Notation::French : Notation::Point;
                CheckSheet(kind, test_support::FirstFormSheet(kind, settings, session));
                CheckSheet(kind, NewSheet(kind, settings, session));
                if (HasFatalFailure())
                    return;
            }
}

// A factor too large to be tried as a prime within a product of the right
// value ("P × 420 × 1/P", P = 2⁸⁹ − 1, a prime) is answered at once.
TEST(AnswerRule, LargeFactorsAreNotTriedForEver) {
    const std::string p = "618970019642690137449562111";
    const Item item{"420", "2² × 3 × 5 × 7"};
    EXPECT_EQ(ReadAnswer(p + " × 420 × (1/" + p + ")", item, AnswerForm::Decomposition).verdict,
              Verdict::RightOtherForm);
    EXPECT_EQ(ReadAnswer("420 × " + p + " / " + p, item, AnswerForm::Decomposition).verdict,
              Verdict::RightOtherForm);
}

TEST(AnswerRule, SpellingsKeepToTheirLimit) {
    const Item item{"(−7)⁸/(−7)²", "(−7)⁶"};
    EXPECT_TRUE(RightSpellings(item, AnswerForm::Power, 0).empty());
    const std::vector<std::string> three = RightSpellings(item, AnswerForm::Power, 3);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three.front(), "(−7)⁶");
    const std::vector<std::string> all = RightSpellings(item, AnswerForm::Power, 1000);
    EXPECT_NE(std::find(all.begin(), all.end(), "7^6"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "(-7)^6"), all.end());
}

// Texts made to hang, overflow or crash a reader are refused, each with its
// reason, in no time.
TEST(AnswerRule, HostileTextsAreNotRead) {
    const Item item{"10²", "100"};
    const std::vector<std::string> texts = {
        std::string(100000, '('),
        std::string(60, '(') + "1" + std::string(60, ')') + "^" + std::string(60, '('),
        std::string(70, '(') + "100" + std::string(70, ')'),
        "10^999999",
        "10^-999999",
        "(10^9999)^9999",
        "((a^9999)^9999)^9999",
        "-((-2)^127)", // the one value whose opposite a 128-bit integer lacks
        "1/((-2)^127)",
        "0^-1",
        "1/(1-1)",
        "2^^3",
        "\xff\xfe",
        "1e99999999999999999999",
        std::string(1000, '9'),
        "0," + std::string(40, '0') + "1",
    };
    for (const std::string& t : texts) {
        const AnswerReading r = ReadAnswer(t, item, AnswerForm::Value);
        EXPECT_EQ(r.verdict, Verdict::Unread) << t.substr(0, 80);
        EXPECT_FALSE(r.why.empty()) << t.substr(0, 80);
    }
}

} // namespace
} // namespace vx
