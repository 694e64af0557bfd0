// Items as quiz questions: the HTML of a question, which answers are asked
// as numbers, the forms a short answer accepts, and the two files.
#include "sheets/quiz.h"

#include "markup/markup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(QuizItems, HtmlWithRealSuperscripts) {
    EXPECT_EQ(ItemHtml("7⁴"), "7<sup>4</sup>");
    EXPECT_EQ(ItemHtml("(−3)¹⁸ × 10⁻³"), "(−3)<sup>18</sup> × 10<sup>-3</sup>");
    EXPECT_EQ(ItemHtml("((a²)³)/a⁵"), "((a<sup>2</sup>)<sup>3</sup>)/a<sup>5</sup>");
    EXPECT_EQ(ItemHtml("a<b & c"), "a&lt;b &amp; c");
}

// The markup an item is shown from on the board reads back, through the
// markup's own reader of printed items, as the item it was made from.
TEST(QuizItems, MarkupReadsBackAsTheItem) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"7⁴", "7<sup>4</sup>"},
        {"(−3)¹⁸ × 10⁻³", "(−3)<sup>18</sup> × 10<sup>-3</sup>"},
        {"2² × 3 × 5", "2<sup>2</sup> × 3 × 5"},
        {"a<b > c", "a<lt>b > c"},
        {"0,002 7", "0,002 7"}};
    for (const auto& [item, markup] : cases) {
        EXPECT_EQ(ItemMarkup(item), markup) << item;
        EXPECT_EQ(PlainItemText(ItemMarkup(item)), item) << item;
    }
}

TEST(QuizItems, NumbersAskedAsNumbers) {
    const std::vector<std::pair<std::string, std::string>> numbers = {
        {"2 401", "2401"},
        {"−81", "-81"},
        {"0,002 7", "0.0027"},
        {"6.5", "6.5"},
        {"1", "1"},
        {"-35 200", "-35200"},
        {"0,000 000 000 001 234", "0.000000000001234"}};
    for (const auto& [printed, number] : numbers)
        EXPECT_EQ(NumericAnswer(printed), number) << printed;
    for (const std::string printed :
         {"1/8", "8,7 × 10⁻³", "2² × 3 × 7", "a⁵", "(ab)⁷", "10⁴", "", "−", "3,", "1 2,3,4"})
        EXPECT_EQ(NumericAnswer(printed), std::nullopt) << printed;
}

TEST(QuizItems, ShortAnswersAcceptWhatPupilsType) {
    struct Case {
        std::string printed;
        std::vector<std::string> accepted;
        std::vector<std::string> refused;
    };
    const std::vector<Case> cases = {
        {"8,7 × 10⁻³",
         {"8,7 × 10⁻³", "8,7×10⁻³", "8,7 × 10^-3", "8.7*10^-3", "8,7x10^(-3)", "8.7 x 10^-3"},
         {"8,7 × 10", "87 × 10^-4"}},
        {"(−3)¹⁸", {"(−3)¹⁸", "(-3)^18", "(-3)^(18)", "(-3)¹⁸"}, {"-3^18"}},
        {"2² × 3 × 7", {"2²×3×7", "2^2*3*7", "2^2 x 3 x 7"}, {}},
        {"1/15 625", {"1/15 625", "1/15625"}, {}},
        {"(a/b)⁶", {"(a/b)^6"}, {}},
        {"6.06 x 10⁶", {"6.06 x 10⁶", "6,06*10^6", "6.06×10^6"}, {}},
        {"x²", {"x²", "x^2"}, {"*^2"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> forms = AcceptedForms(c.printed);
        ASSERT_FALSE(forms.empty());
        EXPECT_EQ(forms.front(), c.printed);
        for (const std::string& form : c.accepted)
            EXPECT_THAT(forms, Contains(form)) << c.printed;
        for (const std::string& form : c.refused)
            EXPECT_THAT(forms, Not(Contains(form))) << c.printed;
        EXPECT_EQ(std::set<std::string>(forms.begin(), forms.end()).size(), forms.size());
    }
}

TEST(QuizFiles, OneQuestionPerItemInACategoryPerVersion) {
    Sheet sheet;
    sheet.ref = "P1_070319";
    sheet.items = {{{"7⁴", "2 401"}, {"2⁻³", "1/8"}}, {{"a {x}", "c*d#e=f:g~h\\i"}}};
    const QuizVersion quiz = QuizOfSheet(sheet, "Calculer");
    ASSERT_EQ(quiz.questions.size(), 3u);
    EXPECT_EQ(quiz.category, "Vexalor/P1_070319");
    EXPECT_EQ(quiz.questions[1].name, "P1_070319 1b");
    EXPECT_EQ(quiz.questions[0].html, "Calculer : 7<sup>4</sup>");

    const std::string xml = MoodleXml({quiz});
    EXPECT_THAT(xml, HasSubstr("<category><text>$course$/Vexalor/P1_070319</text></category>"));
    EXPECT_THAT(xml, HasSubstr("<question type=\"numerical\">"));
    EXPECT_THAT(xml, HasSubstr("<text>2401</text>"));
    EXPECT_THAT(xml, HasSubstr("<tolerance>0</tolerance>"));
    EXPECT_THAT(xml, HasSubstr("<text>Calculer : 7&lt;sup&gt;4&lt;/sup&gt;</text>"));
    EXPECT_THAT(xml, HasSubstr("<text>1/8</text>"));

    const std::string gift = Gift({quiz});
    EXPECT_THAT(gift, HasSubstr("$CATEGORY: $course$/Vexalor/P1_070319\n"));
    EXPECT_THAT(gift, HasSubstr("::P1_070319 1a::[html]Calculer \\: 7<sup>4</sup>{#2401:0}\n"));
    EXPECT_THAT(gift, HasSubstr("{=1/8}"));
    // Every special character of GIFT escaped, and "*" kept from matching anything.
    EXPECT_THAT(gift, HasSubstr("a \\{x\\}{=c\\\\*d\\#e\\=f\\:g\\~h\\\\i}"));
    EXPECT_THAT(MoodleXml({quiz}), HasSubstr("<text>c\\*d#e=f:g~h\\i</text>"));
}

// A question stands alone: a sheet printing the sheets' "Calculer" asks, in
// a quiz, what its kind asks in tests; a test's section with no instruction
// of its own asks that too.
TEST(QuizFiles, QuestionsAskWhatTheirKindAsks) {
    struct Case {
        Kind kind;
        std::string_view sheet; // the sheet's instruction
        std::string_view asked;
    };
    const Case cases[] = {
        {Kind::Decomp, "Calculer", "Décomposer en produit de facteurs premiers"},
        {Kind::P10Nb, "Calculer", "Donner l'écriture décimale"},
        {Kind::NbP10, "Calculer", "Donner l'écriture scientifique"},
        {Kind::Puiss1, "Calculer", "Calculer"},
        {Kind::Regles, "Écrire sous la forme d'une seule puissance",
         "Écrire sous la forme d'une seule puissance"},
        {Kind::Decomp, "Décomposer 420", "Décomposer 420"},
        {Kind::Regles, "Calculer", "Calculer"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuizInstruction(c.kind, c.sheet), c.asked) << KindName(c.kind) << " " << c.sheet;

    TestPlan plan;
    plan.sections = {TestSection{Kind::Decomp, kLevelStandard, 2, 4, {}}};
    plan.form = TestForm::Rows; // the form of the code below
    const TestVersion version = GenerateTest(plan, TestReference(plan.sections, "070319"));
    EXPECT_EQ(version.sections.at(0).instruction, "Décomposer en produit de facteurs premiers");
    for (const QuizQuestion& q : QuizOfTest(version).questions)
        EXPECT_THAT(q.html, ::testing::StartsWith("Décomposer en produit de facteurs premiers : "));
}

// Drawn by classes, every calculation is worth the points of one, whatever
// row it stands in: a shorter last row does not make its items worth more.
TEST(QuizFiles, EachCalculationMarkedWithItsPoints) {
    TestVersion version;
    version.ref = "P1S5x1.25_S070319";
    VersionSection part;
    part.section = TestSection{Kind::Puiss1, kLevelStandard, 5, 5, {}};
    part.instruction = "Calculer";
    part.quarters = 25;
    part.itemQuarters = 5;
    part.items = {{{"2²", "4"}, {"3²", "9"}, {"4²", "16"}, {"5²", "25"}}, {{"6²", "36"}}};
    version.sections = {part};
    const QuizVersion quiz = QuizOfTest(version);
    ASSERT_EQ(quiz.questions.size(), 5u);
    for (const QuizQuestion& q : quiz.questions)
        EXPECT_EQ(q.grade, 1.25) << q.name;
}

// What reaches a quiz file from outside (an instruction pasted or read from
// the settings) on one line and with nothing XML 1.0 forbids: a control
// character, U+FFFE or U+FFFF makes Moodle refuse the whole file, and a line
// end parts a GIFT question in two.
TEST(QuizFiles, InstructionsOnOneLineWithWhatXmlAllows) {
    struct Case {
        std::string instruction;
        std::string html; // of the question before " : "
    };
    const std::vector<Case> cases = {
        {"Calculer\nsans\r\nla calculatrice\n\npuis vérifier",
         "Calculer sans la calculatrice puis vérifier"},
        {"\rCalculer\r", " Calculer "},
        {"Cal\x01"
         "cu\x08l\x0B"
         "e\x0C\x1F"
         "r\tvite",
         "Calculer\tvite"},
        {std::string("A\0B", 3), "AB"},
        // U+FFFE and U+FFFF left out, U+FFFD kept.
        {"A\xEF\xBF\xBE\xEF\xBF\xBF"
         "B\xEF\xBF\xBD",
         "AB\xEF\xBF\xBD"},
        // Bytes that are no UTF-8, a lone surrogate among them: U+FFFD each.
        {"A\xFF\xED\xA0\x80"
         "B",
         "A\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
         "B"},
        {"x < y & \"z\" \xF0\x9F\x98\x80", "x &lt; y &amp; &quot;z&quot; \xF0\x9F\x98\x80"},
    };
    Sheet sheet;
    sheet.ref = "P1_070319";
    sheet.items = {{{"7⁴", "2 401"}, {"2⁻³", "1/8"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instruction);
        const QuizVersion quiz = QuizOfSheet(sheet, c.instruction);
        EXPECT_EQ(quiz.questions[0].html, c.html + " : 7<sup>4</sup>");
        EXPECT_THAT(Gift({quiz}),
                    HasSubstr("::P1_070319 1b::[html]" + c.html + " \\: 2<sup>-3</sup>{=1/8}\n\n"));
    }
    TestVersion test;
    test.ref = "P1S1x1_070319";
    test.sections.resize(1);
    test.sections[0].quarters = 4;
    test.sections[0].instruction = "Calculer\r\n\x02vite";
    test.sections[0].items = {{{"7⁴", "2 401"}}};
    EXPECT_EQ(QuizOfTest(test).questions[0].html, "Calculer vite : 7<sup>4</sup>");
}

// Every other text of the XML too: names, categories and answers.
TEST(QuizFiles, MoodleXmlHoldsNoCharacterXmlForbids) {
    QuizVersion quiz;
    quiz.category = "Vexalor/P1\x01_070319";
    quiz.questions.push_back({"P1\x1F 1a", "7\x0C", "a\x7F\x02\xEF\xBF\xBF", 1});
    const std::string xml = MoodleXml({quiz});
    EXPECT_THAT(xml, HasSubstr("<text>$course$/Vexalor/P1_070319</text>"));
    EXPECT_THAT(xml, HasSubstr("<name><text>P1 1a</text></name>"));
    EXPECT_THAT(xml, HasSubstr("<questiontext format=\"html\"><text>7</text>"));
    EXPECT_THAT(xml, HasSubstr("<text>a\x7F</text>")); // DEL is a character of XML 1.0
    for (const char c : xml) {
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte >= 0x20 || c == '\n') << static_cast<int>(byte);
    }
    EXPECT_THAT(xml, Not(HasSubstr("\xEF\xBF\xBF")));
}

} // namespace
} // namespace vx
