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

// These tests turn the printed text of sheet items into quiz questions and compare the results
// with literal strings. The first three feed text straight to ItemHtml, NumericAnswer and
// AcceptedForms; the last builds a whole sheet, passes it through QuizOfSheet and gives the
// resulting quiz to both writers, MoodleXml and Gift.
TEST(QuizItems, HtmlWithRealSuperscripts) {
    EXPECT_EQ(ItemHtml("7⁴"), "7<sup>4</sup>");
    // The raised minus becomes a plain hyphen inside the tag, while the minus of the base −3 stays
    // as printed.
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
    // Blanks between digit groups go, the decimal comma becomes a point and the printed minus a
    // hyphen: "0,002 7" gives "0.0027".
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
    // Anything but one plain decimal number gives nullopt: a fraction, product or power, a lone
    // sign, a comma with no digit after it, or two commas.
    for (const std::string printed :
         {"1/8", "8,7 × 10⁻³", "2² × 3 × 7", "a⁵", "(ab)⁷", "10⁴", "", "−", "3,", "1 2,3,4"})
        EXPECT_EQ(NumericAnswer(printed), std::nullopt) << printed;
}

// Numerical only where any number of the answer's value is right: a form
// asked would take the question typed back ("7,7x10^-1" is a number to
// Moodle), and a decimal part is read in the pupil's language.
TEST(QuizItems, NumericalOnlyForWholeValues) {
    struct Case {
        Kind kind;
        Item item;
        bool numerical;
    };
    const Case cases[] = {
        {Kind::Puiss1, {"7⁴", "2 401"}, true},        {Kind::Puiss1, {"(−7)⁵", "−16 807"}, true},
        {Kind::Puiss2, {"2 × 3³ × 7", "378"}, true},  {Kind::Puiss1, {"10⁴", "10 000"}, true},
        {Kind::Puiss1, {"10⁻¹", "0,1"}, false},       {Kind::Puiss1, {"2⁻³", "1/8"}, false},
        {Kind::P10Nb, {"7,7 × 10⁻¹", "0,77"}, false}, {Kind::P10Nb, {"9 × 10²", "900"}, false},
        {Kind::Decomp, {"257", "257"}, false},        {Kind::NbP10, {"60", "6 × 10"}, false},
        {Kind::Regles, {"3⁶/3³", "3³"}, false},
    };
    for (const Case& c : cases) {
        Sheet sheet;
        sheet.ref = "X_070319";
        sheet.kind = c.kind;
        sheet.items = {{c.item}};
        const QuizVersion quiz = QuizOfSheet(sheet, "Calculer");
        EXPECT_EQ(AskedAsNumber(quiz.questions.at(0)), c.numerical) << c.item.q;
        EXPECT_EQ(MoodleXml({quiz}).find("type=\"numerical\"") != std::string::npos, c.numerical)
            << c.item.q;
        EXPECT_EQ(Gift({quiz}).find("{#") != std::string::npos, c.numerical) << c.item.q;
    }
}

// A short answer lists the rule's right spellings, the printed one first:
// the keyboard's signs, the printed minus, the other writings of the form
// asked, and nothing the rule refuses.
TEST(QuizItems, ShortAnswersListTheRulesRightSpellings) {
    struct Case {
        AnswerForm form;
        Item item;
        std::vector<std::string> listed;
        std::vector<std::string> refused;
    };
    const std::vector<Case> cases = {
        {AnswerForm::Scientific,
         {"0,008 7", "8,7 × 10⁻³"},
         {"8,7×10⁻³", "8,7 × 10^-3", "8.7*10^-3", "8,7x10^(-3)"},
         {"8,7 × 10", "87 × 10^-4", "0,0087"}},
        {AnswerForm::Power, {"(−3)⁹ × (−3)⁹", "(−3)¹⁸"}, {"(−3)^18", "(-3)^18", "3^18"}, {"-3^18"}},
        {AnswerForm::Decomposition,
         {"84", "2² × 3 × 7"},
         {"2²×3×7", "2^2*3*7"},
         {"4 × 3 × 7", "84"}},
        {AnswerForm::Value, {"2⁻³", "1/8"}, {"1/8", "0,125", "0.125"}, {"2^-3", "1/9"}},
        {AnswerForm::Value, {"(−7)⁵", "−16 807"}, {"−16807", "-16807", "-16 807"}, {"16807"}},
        {AnswerForm::Decimal,
         {"−7,102 × 10⁻⁷", "−0,000 000 710 2"},
         {"−0,0000007102", "-0.0000007102"},
         {"-7,102x10^-7", "−7,102 × 10⁻⁷"}},
    };
    for (const Case& c : cases) {
        QuizQuestion q;
        q.item = c.item;
        q.form = c.form;
        const std::vector<std::string> forms = ShortAnswerForms(q);
        ASSERT_FALSE(forms.empty());
        EXPECT_EQ(forms.front(), c.item.a);
        for (const std::string& form : c.listed)
            EXPECT_THAT(forms, Contains(form)) << c.item.a;
        for (const std::string& form : c.refused)
            EXPECT_THAT(forms, Not(Contains(form))) << c.item.a;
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
    // In CDATA, as Moodle's own export writes it: its reader drops the
    // blank between an entity and a "×" or a "−".
    EXPECT_THAT(xml, HasSubstr("<text><![CDATA[Calculer : 7<sup>4</sup>]]></text>"));
    EXPECT_THAT(xml, HasSubstr("<text>1/8</text>"));

    const std::string gift = Gift({quiz});
    EXPECT_THAT(gift, HasSubstr("$CATEGORY: $course$/Vexalor/P1_070319\n"));
    EXPECT_THAT(gift, HasSubstr("::P1_070319 1a::[html]Calculer \\: 7<sup>4</sup>{#2401:0}\n"));
    EXPECT_THAT(gift, HasSubstr("{=1/8 =1 / 8 =0,125 =0.125}"));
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
        // "Calculer : 2⁵ × 2³" asks 256, where the answer is 2⁸.
        {Kind::Regles, "Calculer", "Écrire sous la forme d'une seule puissance"},
        {Kind::Regles, "Simplifier", "Simplifier"},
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

    // A section given the general "Calculer" asks its kind's own too.
    plan.sections[0].instruction = "Calculer";
    const TestVersion typed = GenerateTest(plan, TestReference(plan.sections, "070319"));
    EXPECT_EQ(typed.sections.at(0).instruction, "Calculer");
    for (const QuizQuestion& q : QuizOfTest(typed).questions)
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
        EXPECT_EQ(q.hundredths, 125) << q.name;
}

TEST(QuizFiles, SharesOfHundredthsAddUpExactly) {
    struct Case {
        int total;
        std::vector<int> weights;
        std::vector<int> shares;
    };
    const Case cases[] = {
        {100, {1, 1, 1}, {34, 33, 33}},
        {200, {1, 1, 1}, {67, 67, 66}},
        {100, {2, 3, 3}, {25, 38, 37}},
        {2000, std::vector<int>(7, 1), {286, 286, 286, 286, 286, 285, 285}},
        {0, {1, 1}, {0, 0}},
        {25, {1, 0, 1}, {13, 0, 12}},
        {5, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SharedHundredths(c.total, c.weights), c.shares) << c.total;
}

// In the first form a row's points go equally to its items: thirds of a
// point as hundredths that add up to each section's points, so a test
// scaled to 20 gives 20.
TEST(QuizFiles, RowSharesAddUpToTheTotal) {
    TestPlan plan;
    plan.form = TestForm::Rows;
    plan.sections = {TestSection{Kind::Puiss1, kLevelStandard, 7, 4, {}},
                     TestSection{Kind::Regles, kLevelStandard, 5, 6, {}}};
    plan.header.scale = 20;
    const TestVersion version = GenerateTest(plan, TestReference(plan.sections, "070319"));
    const QuizVersion quiz = QuizOfTest(version);
    int total = 0;
    for (const QuizQuestion& q : quiz.questions)
        total += q.hundredths;
    EXPECT_EQ(total, 2000);
    // Unscaled, a row of three items on one point: 0.34, 0.33, 0.33.
    plan.header.scale = 0;
    plan.sections = {TestSection{Kind::Regles, kLevelStandard, 2, 4, {}}};
    const QuizVersion rows = QuizOfTest(GenerateTest(plan, TestReference(plan.sections, "070319")));
    std::vector<int> marks;
    for (const QuizQuestion& q : rows.questions)
        marks.push_back(q.hundredths);
    EXPECT_EQ(marks, (std::vector<int>{34, 33, 33, 34, 33, 33}));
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
                    HasSubstr("::P1_070319 1b::[html]" + c.html + " \\: 2<sup>-3</sup>{=1/8 ="));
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
    quiz.questions.push_back(
        {"P1\x1F 1a", "7\x0C]]>8", {"7", "a\x7F\x02\xEF\xBF\xBF"}, AnswerForm::Value, 100});
    const std::string xml = MoodleXml({quiz});
    EXPECT_THAT(xml, HasSubstr("<text>$course$/Vexalor/P1_070319</text>"));
    EXPECT_THAT(xml, HasSubstr("<name><text>P1 1a</text></name>"));
    // "]]>" ends a CDATA section: parted between two.
    EXPECT_THAT(xml, HasSubstr("<questiontext format=\"html\"><text><![CDATA[7]]]]><![CDATA[>8]]>"
                               "</text>"));
    EXPECT_THAT(xml, HasSubstr("<text>a\x7F</text>")); // DEL is a character of XML 1.0
    for (const char c : xml) {
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte >= 0x20 || c == '\n') << static_cast<int>(byte);
    }
    EXPECT_THAT(xml, Not(HasSubstr("\xEF\xBF\xBF")));
}

} // namespace
} // namespace vx
