// Questions flash: the series of a code (its items written out and checked
// by the tests' own arithmetic), codes read back as typed, the faults, the
// order of a mix and the panels of a split board.
#include "sheets/flash.h"
#include "tests/core/item_checks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace vx {
namespace {

using ::testing::HasSubstr;

// Checks flash series from their codes to their questions. A plan holds either sections to mix or
// the reference of a sheet or test; DrawFlashCode turns it into a code, ParseFlashCode reads a
// code back into a plan, and GenerateFlash gives the questions. Fixed tables pin known series,
// typed spellings and fault messages, while other tests compare a series with the sheet or test it
// comes from. The helpers build plans and flatten or sort items so that these can be compared.
// Random draws start from fixed seeds, which lets two generators with the same seed be compared
// step by step.
struct Expected {
    Kind kind;
    int level;
    std::string q;
    std::string a;
};

// One code and its questions in the order asked; the position in the list gives the expected
// number, starting from 1.
struct FixedSeries {
    std::string code;
    std::vector<Expected> questions;
};

// Codes that must give these questions for ever, in French notation.
const std::vector<FixedSeries>& FixedCodes() {
    // Built on the first call and kept, so the reference returned stays valid. The first two codes
    // differ only by O and M: the same five questions, in order and then mixed. In the code with
    // P1S1x1DS2x1, the 1 yields four powers and the 2 yields two decompositions, six questions in
    // all. P1 without a level letter gives level 2.
    static const std::vector<FixedSeries> codes = {
        {"QFP1F3NPS2_O123456",
         {{Kind::Puiss1, 1, "5³", "125"},
          {Kind::Puiss1, 1, "11²", "121"},
          {Kind::Puiss1, 1, "2¹⁰", "1 024"},
          {Kind::NbP10, 2, "13 000 000", "1,3 × 10⁷"},
          {Kind::NbP10, 2, "0,000 082 4", "8,24 × 10⁻⁵"}}},
        {"QFP1F3NPS2_M123456",
         {{Kind::Puiss1, 1, "2¹⁰", "1 024"},
          {Kind::Puiss1, 1, "11²", "121"},
          {Kind::NbP10, 2, "0,000 082 4", "8,24 × 10⁻⁵"},
          {Kind::Puiss1, 1, "5³", "125"},
          {Kind::NbP10, 2, "13 000 000", "1,3 × 10⁷"}}},
        {"QF4_P1F2_070319",
         {{Kind::Puiss1, 1, "6⁰", "1"},
          {Kind::Puiss1, 1, "40¹", "40"},
          {Kind::Puiss1, 1, "15⁰", "1"},
          {Kind::Puiss1, 1, "1¹¹", "1"}}},
        {"QF4_P1_070319",
         {{Kind::Puiss1, 2, "7¹", "7"},
          {Kind::Puiss1, 2, "500²", "250 000"},
          {Kind::Puiss1, 2, "5⁴", "625"},
          {Kind::Puiss1, 2, "260²", "67 600"}}},
        {"QF6_P1S1x1DS2x1_070319",
         {{Kind::Puiss1, 2, "434³", "81 746 504"},
          {Kind::Puiss1, 2, "10⁶", "1 000 000"},
          {Kind::Puiss1, 2, "10⁸", "100 000 000"},
          {Kind::Puiss1, 2, "2¹¹", "2 048"},
          {Kind::Decomp, 2, "294", "2 × 3 × 7²"},
          {Kind::Decomp, 2, "286", "2 × 11 × 13"}}},
        {"QF3_DecompA2_123456",
         {{Kind::Decomp, 3, "277", "277"},
          {Kind::Decomp, 3, "4 125", "3 × 5³ × 11"},
          {Kind::Decomp, 3, "3 648", "2⁶ × 3 × 19"}}},
        {"QF5_P1F4x1RS2x1_S070319",
         {{Kind::Puiss1, 1, "3³", "27"},
          {Kind::Puiss1, 1, "10⁶", "1 000 000"},
          {Kind::Puiss1, 1, "2⁸", "256"},
          {Kind::Puiss1, 1, "7²", "49"},
          {Kind::Regles, 2, "2⁵ × 2⁴", "2⁹"}}},
    };
    return codes;
}

// Whether a series' items come from a code of the first form, drawn row by
// row rather than by classes.
bool FirstForm(const FlashPlan& plan) {
    // The references are dereferenced unchecked, so the plan must hold one that its source can
    // read, as the plans of generated series do.
    switch (plan.source) {
    case FlashSource::Mix:
        return false;
    case FlashSource::Sheet:
        return !ParseReference(plan.ref)->fair;
    case FlashSource::Test:
        return ParseTestReference(plan.ref)->form == TestForm::Rows;
    }
    // Reached only for a source outside the three handled above.
    return false;
}

TEST(FlashSeries, FixedCodesGiveTheirQuestionsForEver) {
    for (const FixedSeries& fixed : FixedCodes()) {
        // Called without a notation, as the table's texts are written for the default one.
        const FlashSeries series = GenerateFlash(fixed.code);
        EXPECT_EQ(series.code, fixed.code);
        ASSERT_EQ(series.questions.size(), fixed.questions.size()) << fixed.code;
        for (std::size_t k = 0; k < fixed.questions.size(); ++k) {
            const FlashQuestion& got = series.questions[k];
            const Expected& want = fixed.questions[k];
            EXPECT_EQ(got.number, static_cast<int>(k) + 1) << fixed.code;
            EXPECT_EQ(got.kind, want.kind) << fixed.code << " #" << k + 1;
            EXPECT_EQ(got.level, want.level) << fixed.code << " #" << k + 1;
            EXPECT_EQ(got.item.q, want.q) << fixed.code << " #" << k + 1;
            EXPECT_EQ(got.item.a, want.a) << fixed.code << " #" << k + 1;
            EXPECT_EQ(got.instruction, TestInstruction(want.kind));
        }
        // The answers worked out again, in the notation the checkers read;
        // their bounds are those of the first form's draws (the classes of
        // the second are checked by the fair draws' own tests).
        if (!FirstForm(series.plan))
            continue;
        // Generates the code a second time, because the texts compared above are in French
        // notation. CheckItem returns an empty text when the question and answer agree.
        for (const FlashQuestion& q : GenerateFlash(fixed.code, Notation::Point).questions)
            EXPECT_EQ(test_support::CheckItem(q.kind, q.level, q.item), "") << fixed.code;
    }
}

// Case, spaces, dashes and missing underscores do not matter, and a decimal comma becomes a point:
// x2,5 is written x2.5. The last six digits are split off first, so qf10p1070319 is P1 followed by
// 070319. L40 disappears from the written code, as 40 rows is what a code without L means, while
// L20 stays.
TEST(FlashCodes, ReadBackAsTyped) {
    struct Typed {
        std::string text;
        std::string code;
        FlashSource source;
    };
    const std::vector<Typed> cases = {
        {"QFP1F5PNF5_M070319", "QFP1F5PNF5_M070319", FlashSource::Mix},
        {"qf p1f5 pnf5 m070319", "QFP1F5PNF5_M070319", FlashSource::Mix},
        {" QF-P1F5-PNF5-_-O-070319\n", "QFP1F5PNF5_O070319", FlashSource::Mix},
        {"QFDA40O000000", "QFDA40_O000000", FlashSource::Mix},
        {"QF-10-P1F2-070319", "QF10_P1F2_070319", FlashSource::Sheet},
        {"qf10 l20 p1f2 070319", "QF10L20_P1F2_070319", FlashSource::Sheet},
        {"QF10L40_P1F2_070319", "QF10_P1F2_070319", FlashSource::Sheet},
        {"qf10p1070319", "QF10_P1_070319", FlashSource::Sheet},
        {"QF3P10NBA2070319", "QF3_P10_NBA2_070319", FlashSource::Sheet},
        {"qf 60 decomp 123456", "QF60_Decomp_123456", FlashSource::Sheet},
        {"QF12 p1f16x1 ra4x2,5 s070319", "QF12_P1F16x1RA4x2.5_S070319", FlashSource::Test},
        {"QF1_P1S4x1_070319", "QF1_P1S4x1_070319", FlashSource::Test},
    };
    for (const Typed& typed : cases) {
        std::string why;
        const std::optional<ParsedFlashCode> parsed = ParseFlashCode(typed.text, &why);
        ASSERT_TRUE(parsed) << typed.text << ": " << why;
        EXPECT_EQ(parsed->code, typed.code) << typed.text;
        EXPECT_EQ(parsed->plan.source, typed.source) << typed.text;
        // The code as written reads back as itself, and a plan to itself.
        const std::optional<ParsedFlashCode> again = ParseFlashCode(parsed->code);
        ASSERT_TRUE(again) << parsed->code;
        EXPECT_EQ(again->code, parsed->code);
        EXPECT_EQ(again->plan, parsed->plan);
        Rng session(1);
        // A plan made from a reference already holds its digits, so drawing gives the same code
        // again. A mix would draw new digits and is left out.
        if (typed.source != FlashSource::Mix) {
            EXPECT_EQ(DrawFlashCode(parsed->plan, session), parsed->code);
        }
    }
}

// Each text must be refused twice: by ParseFlashCode, which returns nothing and fills the reason,
// and by GenerateFlash, which throws. Only a fragment of the French message is compared, so the
// rest of its wording can change.
TEST(FlashCodes, SayWhatToMend) {
    struct Fault {
        std::string text;
        std::string why;
    };
    // The cases sit on the edges of the limits: 0 and 99 questions against 1 to 40, 40 + 21 = 61
    // against 60 in all, 0 and 61 for a reference, 41 rows against 40. A number too long for an
    // integer must still give a message, quoted with its first twelve digits, and bytes that are
    // not UTF-8 are quoted as replacement characters.
    const std::vector<Fault> cases = {
        {"", "commence par QF"},
        {"P1F2_070319", "commence par QF"},
        {"QF", "Après QF viennent les exercices"},
        {"QF_O070319", "Après QF viennent les exercices"},
        {"QFP1F5ZS3_O070319", "Exercice 2 : aucun type d'exercice ne s'écrit « Z »"},
        {"QFP1Q5_O070319", "Exercice 1 : le niveau s'écrit F (Facile)"},
        {"QFP1F_O070319", "Exercice 1 : après la lettre du niveau vient le nombre de questions"},
        {"QFP1F5RS99_O070319", "Exercice 2 : 99 questions, de 1 à 40"},
        {"QFP1F0_O070319", "Exercice 1 : 0 questions, de 1 à 40"},
        {"QFP1F99999999999999999999_O070319", "Exercice 1 : 999999999999… questions"},
        {"QFP1F40DF21_O070319", "au plus 60 questions (61 demandées)"},
        {"QFP1F1P1F1P1F1P1F1P1F1P1F1P1F1P1F1P1F1_O070319", "au plus 8 exercices"},
        {"QFP1F5_X070319", "O (dans l'ordre) ou M (mélangées)"},
        {"QFP1F5", "O (dans l'ordre) ou M (mélangées) et six chiffres, et non rien"},
        {"QFP1F5_O07031", "Six chiffres suivent la lettre O ou M, et non « 07031 »"},
        {"QFP1F5_O0703190", "Six chiffres"},
        {"QF0_P1F2_070319", "de 1 à 60 questions"},
        {"QF61_P1F2_070319", "de 1 à 60 questions"},
        {"QF99999999999999999999_P1F2_070319", "de 1 à 60 questions"},
        {"QF10", "suit le nombre de questions"},
        {"QF10L41_P1F2_070319", "de 1 à 40 lignes"},
        {"QF10L_P1F2_070319", "de 1 à 40 lignes"},
        {"QF10L20_P1F4x1_S070319", "ne se donne que pour une feuille"},
        {"QF10_TNP_100", "La table des nombres premiers n'a pas de questions"},
        {"QF10_P1F2_070319 extra", "n'est le code ni d'une feuille ni d'une évaluation"},
        {"QF10_P1S4x99_070319", "Exercice 1 : 99 points par question"},
        {"QF10_P1S4x1RZ2x1_S070319", "Exercice 2 : le niveau s'écrit"},
        {"QF\xff\xfe", "Exercice 1 : aucun type d'exercice ne s'écrit « \uFFFD\uFFFD »"},
    };
    for (const Fault& fault : cases) {
        std::string why;
        EXPECT_FALSE(ParseFlashCode(fault.text, &why)) << fault.text;
        EXPECT_THAT(why, HasSubstr(fault.why)) << fault.text;
        EXPECT_THROW(GenerateFlash(fault.text), std::invalid_argument) << fault.text;
    }
    // A pasted page is quoted by its first words.
    try {
        // A text of 100,000 letters must not be copied whole into the message, which has to stay
        // under 400 bytes.
        GenerateFlash("QF10_" + std::string(100000, 'P'));
        // Reached only if nothing was thrown; without it the test would pass silently.
        ADD_FAILURE() << "a page taken for a code";
    } catch (const std::invalid_argument& e) {
        EXPECT_LT(std::string(e.what()).size(), 400u);
    }
}

// The source is left at the plan's default, and the tests below rely on that being a mix.
FlashPlan MixPlan(std::vector<FlashSection> sections, bool shuffle = false) {
    FlashPlan plan;
    plan.sections = std::move(sections);
    plan.shuffle = shuffle;
    return plan;
}

// The sections stay empty: the reference alone says what the items are, and questions says how
// many of them to take.
FlashPlan RefPlan(FlashSource source, std::string ref, int questions) {
    FlashPlan plan;
    plan.source = source;
    plan.ref = std::move(ref);
    plan.questions = questions;
    return plan;
}

// FlashPlanFault and DrawFlashCode must agree: a plan with a fault throws when a code is drawn,
// and one without gives a code that reads back. Both sides of the total are tried, 40 + 21 = 61
// refused and 40 + 20 = 60 accepted, as are enum values outside the known kinds and sources.
TEST(FlashPlans, FaultsAndTheCodesTheyDraw) {
    struct Case {
        FlashPlan plan;
        std::string fault; // empty: the plan gives a series
    };
    const std::vector<Case> cases = {
        {MixPlan({}), "au moins un exercice"},
        {MixPlan(std::vector<FlashSection>(9, {Kind::Puiss1, 1, 1})), "au plus 8 exercices"},
        {MixPlan({{Kind::Puiss1, 1, 5}, {Kind::Table, 1, 5}}), "Exercice 2 : la table"},
        {MixPlan({{static_cast<Kind>(99), 1, 5}}), "Exercice 1 : la table"},
        {MixPlan({{Kind::Puiss1, 0, 5}}), "Exercice 1 : le niveau"},
        {MixPlan({{Kind::Puiss1, 1, 41}}), "Exercice 1 : de 1 à 40 questions"},
        {MixPlan({{Kind::Puiss1, 1, 40}, {Kind::Regles, 3, 21}}), "(61 demandées)"},
        {MixPlan({{Kind::Puiss1, 1, 40}, {Kind::Regles, 3, 20}}), ""},
        {RefPlan(FlashSource::Sheet, "p1f2 070319", 0), "de 1 à 60 questions"},
        {RefPlan(FlashSource::Sheet, "TNP_100", 10), "La table des nombres premiers"},
        {RefPlan(FlashSource::Sheet, "P1F4x1_S070319", 10), "n'est pas le code d'une feuille"},
        {RefPlan(FlashSource::Sheet, "p1f2 070319", 60), ""},
        {RefPlan(FlashSource::Test, "P1F2_070319", 10), "n'est pas le code d'une évaluation"},
        {RefPlan(FlashSource::Test, "P1F41x1_S070319", 10), "Exercice 1 : 41 questions"},
        {RefPlan(FlashSource::Test, "p1f4x1 s070319", 61), "de 1 à 60 questions"},
        {RefPlan(FlashSource::Test, "p1f4x1 s070319", 1), ""},
        {RefPlan(static_cast<FlashSource>(7), "P1F2_070319", 10), "Une série se tire"},
    };
    for (const Case& c : cases) {
        const std::string fault = FlashPlanFault(c.plan);
        // An empty fault must be compared exactly, since any message contains the empty text and
        // HasSubstr would then accept it.
        if (c.fault.empty())
            EXPECT_EQ(fault, "") << c.plan.ref;
        else
            EXPECT_THAT(fault, HasSubstr(c.fault)) << c.plan.ref;
        Rng session(7);
        if (!c.fault.empty()) {
            EXPECT_THROW(DrawFlashCode(c.plan, session), std::invalid_argument);
            continue;
        }
        // The reference is not compared below, because some plans give it as typed, in lower case
        // with a space, and the code writes it in its own form.
        const ParsedFlashCode parsed = *ParseFlashCode(DrawFlashCode(c.plan, session));
        EXPECT_EQ(parsed.plan.source, c.plan.source);
        EXPECT_EQ(parsed.plan.sections, c.plan.sections);
        EXPECT_EQ(parsed.plan.questions, c.plan.questions);
    }
}

TEST(FlashPlans, AMixDrawsSixDigitsAndARefNone) {
    // Three draws of 0 to 99, as for a sheet's or a test's code.
    Rng expected(7);
    std::string digits;
    for (int i = 0; i < 3; ++i) {
        const auto pair = expected.Below(100);
        // Tens and units are added separately to keep the leading zero: 7 gives 07, so three pairs
        // always make six digits.
        digits += std::to_string(pair / 10) + std::to_string(pair % 10);
    }
    Rng session(7);
    EXPECT_EQ(DrawFlashCode(MixPlan({{Kind::Puiss1, 1, 5}, {Kind::P10Nb, 1, 5}}, true), session),
              "QFP1F5PNF5_M" + digits);
    // Both generators must now stand at the same place, which shows that the mix took as many
    // draws as the loop above. One draw more would shift whatever the session draws next.
    EXPECT_EQ(session.Next(), expected.Next());

    Rng untouched(7);
    EXPECT_EQ(DrawFlashCode(RefPlan(FlashSource::Sheet, "p1 070319", 10), untouched),
              "QF10_P1_070319");
    // A reference brings its own digits, so the session must still give the first value of its
    // seed.
    EXPECT_EQ(untouched.Next(), Rng(7).Next());
}

// Joins the rows in reading order, the order in which a series takes its items.
std::vector<Item> ItemsOf(const std::vector<std::vector<Item>>& rows) {
    std::vector<Item> items;
    for (const auto& row : rows)
        items.insert(items.end(), row.begin(), row.end());
    return items;
}

// The items in the order asked, to be compared directly with the flattened rows of a sheet or
// test.
std::vector<Item> ItemsOf(const FlashSeries& series) {
    std::vector<Item> items;
    for (const FlashQuestion& q : series.questions)
        items.push_back(q.item);
    return items;
}

// Sorting removes the order but keeps repeats, so two series match when they ask the same
// questions as many times each. Answers are not compared.
std::vector<std::string> SortedQuestions(const FlashSeries& series) {
    std::vector<std::string> qs;
    for (const FlashQuestion& q : series.questions)
        qs.push_back(q.item.q);
    std::sort(qs.begin(), qs.end());
    return qs;
}

// A mix in order must equal the second-form test with the same sections and digits. QFP2S3RF4 asks
// 3 questions of Puiss2 at level 2, then 4 of Regles at level 1, which corresponds to P2S3x1RF4x1.
TEST(FlashMix, ReadsAsTheTestOfItsSectionsInTheOrderAsked) {
    int reordered = 0;
    for (const std::string digits : {"000000", "070319", "123456", "990101", "555555"}) {
        const FlashSeries ordered = GenerateFlash("QFP2S3RF4_O" + digits);
        ASSERT_EQ(ordered.questions.size(), 7u);
        for (const FlashQuestion& q : ordered.questions) {
            // Numbers start from 1, so 1 to 3 belong to the first section and 4 to 7 to the
            // second.
            const bool first = q.number <= 3;
            EXPECT_EQ(q.kind, first ? Kind::Puiss2 : Kind::Regles) << digits << " #" << q.number;
            EXPECT_EQ(q.level, first ? 2 : 1);
        }
        // This plan only sets the notation; the sections come from the code given to GenerateTest.
        TestPlan plan;
        plan.notation = Notation::French;
        const TestVersion test = GenerateTest(plan, "P2S3x1RF4x1_S" + digits);
        EXPECT_EQ(ItemsOf(ordered), ItemsOf(test.items)) << digits;

        // Mixed: the same questions, in an order fixed by the code.
        const FlashSeries mixed = GenerateFlash("QFP2S3RF4_M" + digits);
        EXPECT_EQ(SortedQuestions(mixed), SortedQuestions(ordered)) << digits;
        // Adds 1 when the mixed order differs from the plain one.
        reordered += ItemsOf(mixed) != ItemsOf(ordered);
        for (std::size_t k = 0; k < mixed.questions.size(); ++k)
            EXPECT_EQ(mixed.questions[k].number, static_cast<int>(k) + 1);
    }
    // A shuffle may happen to give back the original order, so one of the five codes is allowed to
    // do so.
    EXPECT_GE(reordered, 4);
}

// The expected items are made apart from the flash code, by generating the sheet or test and
// cutting its items to length. A series asking for more than its source holds is shorter: QF9 on a
// test of 4 + 3 questions gives 7, and QF12L3 gives the 6 items of 3 rows.
TEST(FlashRefs, TheFirstItemsOfTheSheetOrTheTest) {
    struct Case {
        std::string code;
        std::string ref;
        int items;                      // that the series takes
        // The default matches a code without L, which is read as a sheet with the largest number
        // of rows.
        int rows = kQuestionsRange.max; // of the sheet
    };
    const std::vector<Case> cases = {
        {"QF10_P1_070319", "P1_070319", 10},
        {"QF7_RA2_654321", "RA2_654321", 7},
        {"QF60_P10_NBF2_111111", "P10_NBF2_111111", 60},
        {"QF9_P1S4x1RF3x2_S070319", "P1S4x1RF3x2_S070319", 7}, // all the test has
        {"QF5_P1S2x1DS3x1_070319", "P1S2x1DS3x1_070319", 5},   // first form: rows of items
        // The sheet on screen as it is: a second form's classes are shared
        // out over its rows, so 20 rows do not start as 40 do.
        {"QF10L20_P1F2_070319", "P1F2_070319", 10, 20},
        {"QF12L3_DecompA2_123456", "DecompA2_123456", 6, 3}, // all its 3 rows hold
    };
    for (const Case& c : cases) {
        const FlashSeries series = GenerateFlash(c.code, Notation::French);
        std::vector<Item> items;
        // A reference that does not read as a sheet's is taken as a test's, whose parse is
        // dereferenced below without a check.
        if (const auto sheet = ParseReference(c.ref)) {
            SheetSettings settings;
            settings.questions = c.rows;
            settings.notation = Notation::French;
            items = ItemsOf(GenerateSheet(sheet->kind, settings, sheet->ref).items);
            EXPECT_EQ(series.questions.front().level, sheet->level);
        } else {
            TestPlan texts;
            texts.notation = Notation::French;
            items = ItemsOf(
                GenerateTest(PlanOfReference(*ParseTestReference(c.ref), texts), c.ref).items);
        }
        // Must come before the resize, which would otherwise fill a list that is too short with
        // empty items.
        ASSERT_GE(items.size(), static_cast<std::size_t>(c.items)) << c.code;
        items.resize(static_cast<std::size_t>(c.items));
        ASSERT_EQ(series.questions.size(), items.size()) << c.code;
        EXPECT_EQ(ItemsOf(series), items) << c.code;
    }
}

// Panels get different codes and different questions, but keep the number of questions, the form
// and, for series in order, the kind and level at each place.
TEST(FlashPanels, DifferAndKeepTheKindsAndLevels) {
    const std::vector<FlashPlan> plans = {
        MixPlan({{Kind::Puiss1, 1, 5}, {Kind::P10Nb, 1, 5}}, true),
        MixPlan({{Kind::Puiss1, 1, 1}}), // few items to choose from
        RefPlan(FlashSource::Sheet, "P1_070319", 10),
        RefPlan(FlashSource::Sheet, "DecompA2_123456", 4),
        RefPlan(FlashSource::Sheet, "P1F_070319", 4), // printed before the classes
        RefPlan(FlashSource::Test, "P1F4x1RS2x1_S070319", 6),
        RefPlan(FlashSource::Test, "P2S2x1_070319", 3),
    };
    for (const FlashPlan& plan : plans) {
        // Same seed as the session, to show that the first of several panels has the very code a
        // single draw would give.
        Rng first(20261231);
        Rng session(20261231);
        const std::vector<std::string> codes = DrawFlashCodes(plan, 4, session);
        ASSERT_EQ(codes.size(), 4u);
        EXPECT_EQ(codes.front(), DrawFlashCode(plan, first));
        EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()).size(), 4u) << codes.front();
        // Holds sorted questions, so two panels with the same questions in another order count as
        // one and fail the size check at the end.
        std::set<std::vector<std::string>> itemSets;
        const FlashSeries base = GenerateFlash(codes.front());
        for (const std::string& code : codes) {
            const FlashSeries series = GenerateFlash(code);
            itemSets.insert(SortedQuestions(series));
            ASSERT_EQ(series.questions.size(), base.questions.size()) << code;
            for (std::size_t k = 0; k < base.questions.size(); ++k) {
                // In a shuffled series, each code sets its own order, so kinds and levels cannot
                // be compared place by place.
                if (plan.shuffle)
                    break;
                EXPECT_EQ(series.questions[k].kind, base.questions[k].kind) << code;
                EXPECT_EQ(series.questions[k].level, base.questions[k].level) << code;
            }
            EXPECT_EQ(series.plan.sections, base.plan.sections);
            // A reference of the first form must give panels of the first form too, and likewise
            // for the second, or one panel would be drawn by other rules than its neighbours.
            EXPECT_EQ(FirstForm(series.plan), FirstForm(base.plan)) << code;
        }
        EXPECT_EQ(itemSets.size(), 4u) << codes.front();
    }
    Rng session(1);
    const FlashPlan plan = plans.front();
    // From 1 to 4 panels can be drawn: 0 and 5 are refused here, 4 is accepted in the loop and 1
    // below.
    EXPECT_THROW(DrawFlashCodes(plan, 0, session), std::invalid_argument);
    EXPECT_THROW(DrawFlashCodes(plan, 5, session), std::invalid_argument);
    EXPECT_EQ(DrawFlashCodes(plan, 1, session).size(), 1u);
}

// Texts near the codes' forms, mangled at random from a fixed seed: read
// back or refused, never a crash or an exception; what is read is a
// series, and reads back as itself.
TEST(FlashCodes, AnyTextIsReadOrRefused) {
    // Three codes that can be read and one that is refused even before any change, since the table
    // of primes has no questions.
    const std::vector<std::string> seeds = {"QFP1F5PNF5_M070319", "QF10_P1F2_070319",
                                            "QF12_P1F16x1RA4x2.5_S070319", "QF3_TNP_100"};
    // The last two bytes form one accented letter but are picked one at a time, so some texts are
    // not valid UTF-8.
    const std::string alphabet = "QFPNRDSAOMCX0123456789_- x.,\t\xc3\xa9";
    Rng rng(20261231);
    int read = 0;
    for (int n = 0; n < 4000; ++n) {
        std::string text = seeds[rng.Below(static_cast<std::uint32_t>(seeds.size()))];
        // One to three changes, so that many texts stay close to a real code.
        for (int edits = 1 + static_cast<int>(rng.Below(3)); edits > 0; --edits) {
            // The position may equal the length: an insertion then adds at the end, while the
            // erasing and replacing cases test for it and leave the text as it is.
            const std::size_t at = rng.Below(static_cast<std::uint32_t>(text.size() + 1));
            const char c = alphabet[rng.Below(static_cast<std::uint32_t>(alphabet.size()))];
            switch (rng.Below(3)) {
            case 0:
                text.insert(at, 1, c);
                break;
            case 1:
                if (at < text.size())
                    text.erase(at, 1);
                break;
            default:
                if (at < text.size())
                    text[at] = c;
            }
        }
        std::optional<ParsedFlashCode> parsed;
        std::string why;
        ASSERT_NO_THROW(parsed = ParseFlashCode(text, &why)) << text;
        if (!parsed) {
            // A refusal must always come with a reason to show.
            EXPECT_FALSE(why.empty()) << text;
            continue;
        }
        ++read;
        // Reading must be as strict as drawing: a plan that comes out of a code can have no fault.
        EXPECT_EQ(FlashPlanFault(parsed->plan), "") << text;
        EXPECT_EQ(ParseFlashCode(parsed->code)->code, parsed->code) << text;
    }
    // Makes sure the checks on accepted texts did run; a parser refusing everything would
    // otherwise pass.
    EXPECT_GT(read, 100);
}

} // namespace
} // namespace vx
