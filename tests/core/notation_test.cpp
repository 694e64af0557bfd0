// French notation and text that prints as typed: the sheets change only in
// how they write numbers or the teacher's text, never in what they ask.
#include "markup/markup.h"
#include "sheets/frame.h"
#include "sheets/sheet.h"

#include "sheet_test_support.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(FrenchNotation, CommaBetweenDigitsAndTimesSign) {
    EXPECT_EQ(FrenchNotation("6.06 x 10<sup>6</sup> = <cf=jaune>0.002 7<cf=auto><br>"),
              "6,06 × 10<sup>6</sup> = <cf=jaune>0,002 7<cf=auto><br>");
    EXPECT_EQ(FrenchNotation("2<sup>2</sup> x 3<sup></sup> x 5 ="),
              "2<sup>2</sup> × 3<sup></sup> × 5 =");
    // Only a point between two digits, only " x " between blanks.
    EXPECT_EQ(FrenchNotation(". 1. .2 x1 1x 1 x"), ". 1. .2 x1 1x 1 x");
    EXPECT_EQ(FrenchNotation(""), "");
}

// Every kind, both notations: the same code gives the same items, written
// the French way row by row, and the headers are untouched.
TEST(FrenchNotation, SameSheetWrittenTheFrenchWay) {
    for (const Kind kind : test_support::ExerciseKinds()) {
        SCOPED_TRACE(std::string(KindName(kind)));
        SheetSettings point;
        point.questions = 40;
        point.title = "Classe 4.B x y";
        SheetSettings french = point;
        french.notation = Notation::French;
        const std::string ref = std::string(KindPrefix(kind)) + "314159";
        const Sheet a = GenerateSheet(kind, point, ref);
        const Sheet b = GenerateSheet(kind, french, ref);
        const std::string header = QuestionHeader(kind, ref, point.title, point.instruction);
        ASSERT_EQ(b.question.substr(0, header.size()), header);
        EXPECT_EQ(b.question.substr(header.size()),
                  FrenchNotation(a.question.substr(header.size())));
        const std::string corrHeader = CorrectionHeader(kind, ref, point.title, point.instruction);
        EXPECT_EQ(b.correction.substr(corrHeader.size()),
                  FrenchNotation(a.correction.substr(corrHeader.size())));
        EXPECT_EQ(b.ref, a.ref);
    }
}

TEST(TypedText, AngleBracketsPrintAsTyped) {
    EXPECT_EQ(EscapeMarkupText("4eB Interro (durée < 10 min)"), "4eB Interro (durée <lt> 10 min)");
    EXPECT_EQ(EscapeMarkupText("a<b>c</b>"), "a<lt>b>c<lt>/b>");
    EXPECT_EQ(EscapeMarkupText("Nom :  > Prénom"), "Nom :  > Prénom");
    EXPECT_EQ(EscapeMarkupText("a\tb"), "a<tab>b");
    // Line breaks pasted into a one-line field keep the words apart.
    EXPECT_EQ(EscapeMarkupText("Calculer\nsans\r\n\r\ncalculatrice\r"),
              "Calculer sans calculatrice ");
}

// A name pasted with direction controls turns nothing around but itself:
// it is isolated (FSI ... PDI), and a PDI of its own can close only an
// isolate it opened, never ours.
TEST(TypedText, DirectionControlsStayInTheirText) {
    const std::string fsi = "\u2068", pdi = "\u2069", rlo = "\u202E", rli = "\u2067";
    const struct {
        std::string typed, escaped;
    } cases[] = {
        {"Noé Dubois", "Noé Dubois"},
        {"محمد علي", "محمد علي"}, // a name written right to left needs no control
        {rlo + "Ali", fsi + rlo + "Ali" + pdi},
        {"x" + pdi + rlo + "y", fsi + "x" + rlo + "y" + pdi},
        {rli + "a" + pdi + "b" + pdi, fsi + rli + "a" + pdi + "b" + pdi},
        {rli + rli + "a", fsi + rli + rli + "a" + pdi + pdi + pdi},
        {rlo + "<b>", fsi + rlo + "<lt>b>" + pdi},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeMarkupText(c.typed), c.escaped) << c.typed;
}

TEST(TypedText, AHeaderPrintsAsTyped) {
    const std::string header =
        QuestionHeader(Kind::Puiss1, "P1_070319", "durée < 10 min", "x <b> y");
    const std::string rtf = MarkupToRtf(header);
    // The title's text reaches the RTF whole, the underline ends after it.
    EXPECT_NE(rtf.find("\\b \\ul dur\xe9"
                       "e < 10 min \\ul0 \\b0 \\par \\par x <b> y\\par "),
              std::string::npos)
        << rtf;
}

} // namespace
} // namespace vx
