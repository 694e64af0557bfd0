// What the composer says of a test: the rows a section's calculations take,
// the total a teacher marks, scaled per calculation or refused, the levels
// with their class, and the instructions kept in the settings file.
#include "app/composertexts.h"
#include "app/testcomposition.h"
#include "sheets/calculations.h"

#include <gtest/gtest.h>

namespace {

using vx::Kind;
using vx::TestPlan;
using vx::TestSection;

TestSection Section(Kind kind, int calculations, int quarters = 4) {
    TestSection s;
    s.kind = kind;
    s.questions = calculations;
    s.quarters = quarters;
    return s;
}

TestPlan Plan(std::vector<TestSection> sections, int scale = 0) {
    TestPlan plan;
    plan.sections = std::move(sections);
    plan.header.scale = scale;
    return plan;
}

// Rows of 4 powers, 3 rules items, 2 of the other kinds; the last one
// shorter when the count does not fill it.
TEST(Composer, RowsSayWhatTheCalculationsTake) {
    struct Case {
        Kind kind;
        int calculations;
        const char* rows;
    };
    const Case cases[] = {
        {Kind::Puiss1, 16, "4 lignes de 4"},
        {Kind::Puiss1, 1, "1 ligne de 1"},
        {Kind::Puiss1, 3, "1 ligne de 3"},
        {Kind::Puiss1, 4, "1 ligne de 4"},
        {Kind::Puiss1, 5, "2 lignes : 4 + 1"},
        {Kind::Decomp, 5, "3 lignes : 2 + 2 + 1"},
        {Kind::Regles, 7, "3 lignes : 3 + 3 + 1"},
        {Kind::Regles, 11, "4 lignes : 3 + 3 + 3 + 2"},
        {Kind::NbP10, 9, "5 lignes : 4 de 2 et 1 de 1"},
        {Kind::Puiss1, 159, "40 lignes : 39 de 4 et 1 de 3"},
        {Kind::P10Nb, 80, "40 lignes de 2"},
        {Kind::Puiss2, 2, "1 ligne de 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(vx::KindName(c.kind)) + " " + std::to_string(c.calculations));
        EXPECT_EQ(vx::RowsText(Section(c.kind, c.calculations)).toStdString(), c.rows);
    }
}

// A section takes at most kQuestionsRange.max calculations, whatever its
// kind's width: what a code's two digits write.
TEST(Composer, ASectionHoldsFortyCalculations) {
    for (const Kind kind :
         {Kind::Puiss1, Kind::Puiss2, Kind::Regles, Kind::Decomp, Kind::P10Nb, Kind::NbP10})
        EXPECT_EQ(vx::MaxCalculations(kind), vx::kQuestionsRange.max) << vx::KindName(kind);
    EXPECT_EQ(vx::MaxCalculations(Kind::Table), 0);
}

TEST(Composer, TotalCountsPointsAndCalculations) {
    struct Case {
        std::vector<TestSection> sections;
        const char* total;
    };
    const Case cases[] = {
        {{Section(Kind::Puiss1, 16)}, "Total : 16 points (16 calculs)"},
        {{Section(Kind::Decomp, 1)}, "Total : 1 point (1 calcul)"},
        {{Section(Kind::Decomp, 1, 6)}, "Total : 1,5 point (1 calcul)"},
        {{Section(Kind::Puiss1, 10, 1), Section(Kind::Regles, 6, 6), Section(Kind::NbP10, 7)},
         "Total : 18,5 points (23 calculs)"},
    };
    for (const Case& c : cases) {
        const vx::CompositionTotal total = vx::TotalOf(Plan(c.sections));
        EXPECT_EQ(total.text.toStdString(), c.total);
        EXPECT_TRUE(total.shared);
    }
}

// Scaled to 20, each calculation's points in whole quarters, by the test's
// own arithmetic: totals whose share falls on whole quarters for every
// calculation, and one that cannot be shared (23 calculations of one
// section: 23 × q = 80 quarters has no whole q).
TEST(Composer, ScaledTotalGivesThePointsOfACalculationOrRefuses) {
    struct Case {
        std::vector<TestSection> sections;
        const char* scaled; // after "Total : … (… calculs)"; empty: refused
    };
    const Case cases[] = {
        {{Section(Kind::Puiss1, 16)}, ", sur 20 : 1,25 par calcul"},
        {{Section(Kind::Puiss1, 16), Section(Kind::Decomp, 4)},
         ", sur 20 : 1 par calcul en exercice 1, 1 par calcul en exercice 2"},
        {{Section(Kind::Puiss1, 8, 4), Section(Kind::Regles, 8, 16)},
         ", sur 20 : 0,5 par calcul en exercice 1, 2 par calcul en exercice 2"},
        {{Section(Kind::Puiss1, 23)}, ""},
    };
    for (const Case& c : cases) {
        const TestPlan plan = Plan(c.sections, 20);
        const vx::CompositionTotal total = vx::TotalOf(plan);
        const std::string head = vx::TotalOf(Plan(c.sections)).text.toStdString();
        SCOPED_TRACE(head);
        if (*c.scaled) {
            // Each calculation's exact share of 80 quarters is whole here,
            // so it is the only answer: the cases are chosen by it.
            int quarters = 0;
            for (const TestSection& s : plan.sections)
                quarters += s.questions * s.quarters;
            for (const TestSection& s : plan.sections)
                ASSERT_EQ(80 * s.quarters % quarters, 0);
            EXPECT_TRUE(total.shared);
            EXPECT_EQ(total.text.toStdString(), head + c.scaled);
        } else {
            EXPECT_FALSE(total.shared);
            const std::string fault = vx::ItemQuartersFault(plan);
            EXPECT_FALSE(fault.empty());
            EXPECT_EQ(total.text.toStdString(), head + ". " + fault);
        }
    }
}

TEST(Composer, LevelsSayTheirClass) {
    EXPECT_EQ(vx::LevelCaption(vx::kLevelEasy).toStdString(), "Facile (4e)");
    EXPECT_EQ(vx::LevelCaption(vx::kLevelStandard).toStdString(), "Standard (4e)");
    EXPECT_EQ(vx::LevelCaption(vx::kLevelDeep).toStdString(), "Approfondi (3e)");
    EXPECT_TRUE(vx::LevelCaption(0).isEmpty());
}

// A section kept with the sheets' "Calculer" reads back as its kind's own
// instruction for tests; any other text stays as the teacher wrote it.
TEST(Composer, StoredInstructionsReadBack) {
    struct Case {
        const char* stored;
        const char* instruction; // as read back; empty: the kind's own
    };
    const Case cases[] = {
        {"decomp;2;4;4;Calculer", ""},
        {"p10nb;1;6;4;Calculer", ""},
        {"nbp10;3;6;4;Calculer", ""},
        {"puiss1;2;4;4;Calculer", ""},
        {"decomp;2;4;4;", ""},
        {"decomp;2;4;4;Calculer puis vérifier", "Calculer puis vérifier"},
        {"regles;2;4;4;Calculer", "Calculer"},
        {"nbp10;2;4;4;Écrire; en notation scientifique", "Écrire; en notation scientifique"},
    };
    for (const Case& c : cases) {
        const std::optional<TestSection> section = vx::SectionOfText(QString::fromUtf8(c.stored));
        ASSERT_TRUE(section) << c.stored;
        EXPECT_EQ(section->instruction, c.instruction) << c.stored;
    }
}

// Whatever count the composer offers comes back from the settings file:
// up to the calculations a section may take, and no further.
TEST(Composer, StoredCountsReadBackUpToTheMost) {
    struct Case {
        const char* stored;
        int calculations; // 0: no section
    };
    const Case cases[] = {
        {"puiss1;2;40;4;", 40}, {"puiss1;2;41;4;", 0}, {"regles;3;40;2;", 40},
        {"decomp;1;1;4;", 1},   {"nbp10;2;41;1;", 0},  {"p10nb;2;0;4;", 0},
    };
    for (const Case& c : cases) {
        const std::optional<TestSection> section = vx::SectionOfText(QString::fromUtf8(c.stored));
        EXPECT_EQ(section ? section->questions : 0, c.calculations) << c.stored;
    }
}

} // namespace
