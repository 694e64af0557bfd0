// Graded tests: their codes, their items (by the tests' own arithmetic), the
// versions of a class, the points and the class lists.
#include "sheets/evaluation.h"
#include "tests/core/item_checks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace vx {
namespace {

using ::testing::HasSubstr;

// The quarters are the points of one question, counted in quarters of a point, so 4 is written
// "x1" in a code and 10 is written "x2.5". Levels 1, 2 and 3 are written F, S and A.
TestSection Section(Kind kind, int level, int questions, int quarters) {
    TestSection s;
    s.kind = kind;
    s.level = level;
    s.questions = questions;
    s.quarters = quarters;
    return s;
}

// Form and header keep their defaults; a test about whole-section scaling has to set
// TestForm::Rows itself.
TestPlan PlanOf(std::vector<TestSection> sections) {
    TestPlan plan;
    plan.sections = std::move(sections);
    return plan;
}

// Tests of every kind and level, from one section to eight.
std::vector<TestPlan> Plans() {
    // The order matters to AllDifferAndFollowTheirSeed, which draws its largest class from the
    // first plan only. The last plan holds eight sections, the most a code may have, and touches
    // both limits: 40 quarters (10 points) a question, and 40 questions of a quarter each.
    return {
        PlanOf({Section(Kind::Puiss1, 2, 4, 4), Section(Kind::Regles, 2, 4, 6),
                Section(Kind::P10Nb, 2, 4, 4), Section(Kind::Decomp, 2, 4, 6)}),
        PlanOf({Section(Kind::Regles, 3, 10, 2)}),
        PlanOf({Section(Kind::Puiss1, 1, 3, 1), Section(Kind::Puiss2, 3, 2, 40),
                Section(Kind::NbP10, 3, 5, 3), Section(Kind::Decomp, 1, 2, 8),
                Section(Kind::P10Nb, 3, 3, 5), Section(Kind::Regles, 1, 2, 4),
                Section(Kind::Puiss2, 1, 2, 4), Section(Kind::NbP10, 1, 40, 1)}),
    };
}

TEST(TestCodes, WrittenShortAndReadBackLeniently) {
    // Between them the four sections need each way of writing points: 4 quarters give "1", 10 give
    // "2.5", 1 gives "0.25" and 40 give "10".
    const std::vector<TestSection> sections = {
        Section(Kind::Puiss1, 1, 10, 4), Section(Kind::Regles, 3, 5, 10),
        Section(Kind::P10Nb, 2, 40, 1), Section(Kind::NbP10, 2, 1, 40)};
    const std::string ref = TestReference(sections, "070319");
    // Nothing separates the sections: the letter of the next kind ends the points before it. Only
    // the digits need the underscore, since points followed directly by digits would read as one
    // number.
    EXPECT_EQ(ref, "P1F10x1RA5x2.5PNS40x0.25NPS1x10_070319");

    struct Typed {
        std::string text;
        bool taken;
    };
    // Case, spaces, hyphens, a decimal comma and a trailing zero in the points are forgiven.
    // Numbers out of range, points that are not whole quarters and a wrong count of digits are
    // not.
    const std::vector<Typed> cases = {
        {ref, true},
        {"p1f10x1 ra5x2,5 pns40x0.25 nps1x10 070319", true},
        {" P1F10X1-RA5X2.50-PNS40X0.25-NPS1X10-070319 ", true},
        {"P1F10x1RA5x2.5PNS40x0.25NPS1x10070319", false}, // points run into the digits
        {"P1F10x1RA5x2.5PNS40x0.25NPS1x10_07031", false},
        {"P1F10x1RA5x2.3PNS40x0.25NPS1x10_070319", false}, // not a quarter
        {"P1F41x1_070319", false},
        {"P1F10x0_070319", false},
        {"P1F10x10.25_070319", false},
        {"P1Z10x1_070319", false},
        {"TF10x1_070319", false}, // no kind T: the table has no place in a test
        {"_070319", false},
        {"P1_070319", false}, // a sheet's code
        {"", false},
    };
    for (const Typed& typed : cases) {
        const auto parsed = ParseTestReference(typed.text);
        EXPECT_EQ(parsed.has_value(), typed.taken) << typed.text;
        // EXPECT_EQ does not stop the test, so the optional is checked again before it is read.
        if (parsed && typed.taken) {
            // However it was typed, the code comes back in its one written form, so a parsed ref
            // can be compared with a generated one.
            EXPECT_EQ(parsed->ref, ref) << typed.text;
            EXPECT_EQ(parsed->sections, sections) << typed.text;
            EXPECT_EQ(parsed->digits, "070319");
        }
    }
    // The longest four sections still make a short code.
    const TestSection longest = Section(Kind::Puiss1, 3, 40, 39);
    // 39 quarters print as "9.75", longer than the "10" of 40 quarters. Each section is then
    // "P1A40x9.75", 10 characters, and four of them with "_999999" make 47.
    EXPECT_LE(TestReference(std::vector<TestSection>(4, longest), "999999").size(), 48u);
    // Writing a code does not enforce the limit of eight sections; reading it back does.
    EXPECT_FALSE(ParseTestReference(TestReference(std::vector<TestSection>(9, longest), "123456")));
    // No sheet's code reads as a test's, nor the reverse.
    EXPECT_FALSE(ParseReference(ref));
}

// A code with one part wrong says which, in the order the parts are typed;
// a text with nothing like a section in it is no test's code at all.
TEST(TestCodes, AWrongCodeSaysWhichPart) {
    using Part = TestReferenceFault::Part;
    // A fault holds the part, the section counted from 1, and the text at fault. The section is 0
    // when the fault belongs to the whole code, as for too many sections or wrong digits.
    struct Case {
        std::string typed;
        TestReferenceFault fault;
        std::string english; // empty: not looked at
    };
    std::string nine;
    for (int k = 0; k < 9; ++k)
        nine += "P1S4x1";
    const std::string page(2000, 'e');
    // The quoted text is in capitals, whatever was typed, and for a wrong shape it runs up to the
    // first character that does not fit: "4xR" is quoted as "4XR". It is empty where the code
    // stops too early, as in "P1S4x1P2", whose second section has a kind but no level. Long texts
    // are cut by characters, not bytes: É takes two bytes in UTF-8, and cutting between them would
    // leave broken text.
    const std::vector<Case> cases = {
        {"P1S4x1RS99x1_070319", {Part::Questions, 2, "99"}, "section 2: 99 questions, 1 to 40"},
        {"p1s0x1_070319", {Part::Questions, 1, "0"}, ""},
        {"P1S100x1_070319", {Part::Questions, 1, "100"}, ""},
        {nine + "_070319", {Part::Sections, 0, ""}, "at most 8 sections"},
        {"P1S4x1ZS4x1_070319",
         {Part::Kind, 2, "Z"},
         "section 2: no kind is written 'Z'; the kinds are P1, P2, R, D, PN and NP"},
        {"P3A2x1_070319", {Part::Kind, 1, "P3"}, ""},
        {"P1S4x1 ÉS4x1_070319", {Part::Kind, 2, "É"}, ""},
        {"P1X4x1_070319",
         {Part::Level, 1, "X"},
         "section 1: the level is F (Facile), S (Standard) or A (Approfondi), got 'X'"},
        {"P1S4x1P2", {Part::Level, 2, ""}, ""},
        {"P1S4RS4x1_070319",
         {Part::Shape, 1, "4R"},
         "section 1: expected QUESTIONSxPOINTS after the level's letter (10x1), got '4R'"},
        {"P1S4xRS4x1_070319", {Part::Shape, 1, "4XR"}, ""},
        {"P1S4x12_070319",
         {Part::Points, 1, "12"},
         "section 1: 12 points per question, 0.25 to 10 in quarters of a point"},
        {"P1S4x0_070319", {Part::Points, 1, "0"}, ""},
        {"P1S4x1,3_070319", {Part::Points, 1, "1,3"}, ""},
        {"P1S4x10.25_070319", {Part::Points, 1, "10.25"}, ""},
        {"P1S4x1RS4x1_07031",
         {Part::Digits, 0, "07031"},
         "expected six digits after the sections (S or C before them), got '07031'"},
        {"P1S4x1",
         {Part::Digits, 0, ""},
         "expected six digits after the sections (S or C before them), got nothing"},
        {"P1S4x1_07O319", {Part::Digits, 0, "07O319"}, ""},
        // Points run into the digits.
        {"P1S4x1070319", {Part::Points, 1, "1070319"}, ""},
        // A pasted page is quoted by its first characters.
        {"P1S4x1 " + page, {Part::Kind, 2, "EEEEEEEEEEEE…"}, ""},
        {"P1S4x1_ÉÉÉÉÉÉÉÉÉÉÉÉÉÉ", {Part::Digits, 0, "ÉÉÉÉÉÉÉÉÉÉÉÉ…"}, ""},
        // No section: no test's code, whatever else it is.
        {"P1_070319", {}, ""},
        {"_070319", {}, ""},
        {"Évaluation", {}, ""},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Filled with values that match no case, so a parser that left a field untouched on
        // failure would be caught, also where the expected fault is the default one.
        TestReferenceFault fault{Part::Digits, 9, "before"};
        EXPECT_FALSE(ParseTestReference(c.typed, &fault));
        EXPECT_EQ(fault, c.fault) << fault.section << " " << fault.typed;
        if (!c.english.empty()) {
            EXPECT_EQ(EnglishTestReferenceFault(fault), c.english);
        }
        // The French text is empty for NotACode alone: there is no part to point at when no
        // section was found.
        EXPECT_EQ(FrenchTestReferenceFault(fault).empty(), c.fault.part == Part::NotACode);
    }
    TestReferenceFault fault;
    ParseTestReference("P1S4x1RS99x1_070319", &fault);
    // The French text counts sections as exercises and writes its own limits with a decimal comma,
    // 0,25 where the English has 0.25.
    EXPECT_EQ(FrenchTestReferenceFault(fault), "Exercice 2 : 99 questions, de 1 à 40");
    ParseTestReference("P1S4x1RS4x1,3_070319", &fault);
    EXPECT_EQ(FrenchTestReferenceFault(fault),
              "Exercice 2 : 1,3 points par question, de 0,25 à 10 par quarts de point");
}

TEST(TestItems, RightAndMadeAgainFromTheirCodeOnly) {
    Rng session(2026);
    for (const TestPlan& plan : Plans()) {
        for (const std::string& ref : DrawTestReferences(plan.sections, 40, session)) {
            const TestVersion version = GenerateTest(plan, ref, "Zoé");
            // Fatal, because the loop below uses the same index in both lists of sections.
            ASSERT_EQ(version.sections.size(), plan.sections.size());
            for (std::size_t k = 0; k < version.sections.size(); ++k) {
                const VersionSection& part = version.sections[k];
                // One row per question; a row may hold several items, hence the two loops below.
                ASSERT_EQ(static_cast<int>(part.items.size()), plan.sections[k].questions);
                for (const auto& row : part.items) {
                    for (const Item& item : row) {
                        // CheckItem answers with an empty text for a right item, so a failure
                        // prints what is wrong with it.
                        EXPECT_EQ(
                            test_support::CheckItem(part.section.kind, part.section.level, item),
                            "")
                            << ref << " " << item.q << " = " << item.a;
                    }
                }
                // A section is the first rows of a sheet of its kind and level.
                SheetSettings settings;
                // The level is not set here: it reaches the sheet only through the reference built
                // from the section, its digits and its place in the test.
                settings.questions = part.section.questions;
                settings.notation = Notation::French;
                const Sheet sheet =
                    GenerateSheet(part.section.kind, settings,
                                  SectionSheetReference(part.section, ref.substr(ref.size() - 6),
                                                        static_cast<int>(k)));
                EXPECT_EQ(sheet.items, part.items) << ref;
            }
            // The code alone, typed back, gives the same items, whatever the texts.
            const auto parsed = ParseTestReference(ref);
            ASSERT_TRUE(parsed);
            // This plan is built from the code alone, and no name is given. Items that depended on
            // the header, an instruction or the pupil's name would differ here, and a lost plan
            // could not be made again from a printed code.
            const TestVersion again = GenerateTest(PlanOfReference(*parsed), parsed->ref);
            for (std::size_t k = 0; k < version.sections.size(); ++k)
                EXPECT_EQ(again.sections[k].items, version.sections[k].items) << ref;
        }
    }
}

TEST(TestVersions, AllDifferAndFollowTheirSeed) {
    // The largest class allowed is drawn for the first plan only; the later plans take 100
    // versions.
    int count = kVersionsRange.max;
    for (const TestPlan& plan : Plans()) {
        // Two generators with the same seed must give the same list in the same order, or a class
        // could not be drawn again.
        Rng a(7);
        Rng b(7);
        const std::vector<std::string> refs = DrawTestReferences(plan.sections, count, a);
        EXPECT_EQ(refs, DrawTestReferences(plan.sections, count, b));
        count = 100;
        std::set<std::string> seen;
        for (const std::string& ref : refs) {
            // Versions are compared by their questions, not their codes, since two different codes
            // could still ask the same things. The bars keep neighbouring questions and sections
            // from running together into the same text.
            std::string items;
            for (const VersionSection& part : GenerateTest(plan, ref).sections) {
                for (const auto& row : part.items) {
                    for (const Item& item : row)
                        items += item.q + "|";
                }
                items += "||";
            }
            EXPECT_TRUE(seen.insert(items).second) << ref;
        }
    }
    Rng session(1);
    const std::vector<TestSection> one = {Section(Kind::Puiss1, 1, 1, 4)};
    // The count must lie within 1 to 500 and there must be at least one section; anything else
    // throws instead of giving a short or empty list.
    EXPECT_THROW(DrawTestReferences(one, 0, session), std::invalid_argument);
    EXPECT_THROW(DrawTestReferences(one, 501, session), std::invalid_argument);
    EXPECT_THROW(DrawTestReferences(std::vector<TestSection>{}, 1, session), std::invalid_argument);
}

TEST(TestMarkup, HeaderSectionsAndTextsAsTyped) {
    // Two questions of 6 quarters make 3 points and one of 4 quarters makes 1 point, hence the "/
    // 4" and the singular "(1 point)" looked for below.
    TestPlan plan = PlanOf({Section(Kind::Regles, 2, 2, 6), Section(Kind::P10Nb, 1, 1, 4)});
    plan.header.className = "4B";
    plan.header.date = "jeudi 17 décembre";
    plan.header.duration = "30 min";
    plan.header.calculator = true;
    // Only the second section has its own instruction; the first must show the default sentence of
    // its kind.
    plan.sections[1].instruction = "Écrire <en> décimal";
    Rng session(3);
    const std::string ref = DrawTestReference(plan.sections, session);
    // The name carries markup, a tab and a four-byte character. Only "<" and the tab are
    // rewritten, as <lt> and <tab>; ">", "&", both quotes and the emoji stay as typed.
    const TestVersion v = GenerateTest(plan, ref, "<b>O'Brien & \"Ana\"</b>\t\xF0\x9F\x98\x80");
    // rfind with position 0 can match only at the start, so this asks that the text begins with
    // the heading.
    EXPECT_EQ(v.question.rfind("<te=24>" + ref + " - <b><u>Évaluation</u></b><br>", 0), 0u);
    EXPECT_EQ(v.correction.rfind("<te=24>" + ref + " - Corrigé - <b><u>Évaluation</u></b><br>", 0),
              0u);
    for (const std::string* text : {&v.question, &v.correction}) {
        EXPECT_THAT(*text, HasSubstr("Classe : 4B     Date : jeudi 17 décembre     Durée : 30 min"
                                     "     Calculatrice autorisée<br>"));
        EXPECT_THAT(
            *text,
            HasSubstr(
                "Nom : <lt>b>O'Brien & \"Ana\"<lt>/b><tab>\xF0\x9F\x98\x80     Note\xC2\xA0:"));
        EXPECT_THAT(*text, HasSubstr("Note\xC2\xA0:\xC2\xA0"));
        // The literal is split in two because a hex escape takes every hex digit that follows:
        // "\xA04" would be read as one escape and not as a no-break space and a 4.
        EXPECT_THAT(*text, HasSubstr("/\xC2\xA0"
                                     "4<br>"));
        EXPECT_THAT(*text, HasSubstr("<b>Exercice 1 (3 points)</b><br>Écrire sous la forme d'une "
                                     "seule puissance<br>"));
        EXPECT_THAT(*text, HasSubstr("<b>Exercice 2 (1 point)</b><br>Écrire <lt>en> décimal<br>"));
    }
    // Yellow marks the answers, so its presence in the question text would give them away.
    EXPECT_THAT(v.correction, HasSubstr("<cf=jaune>"));
    EXPECT_THAT(v.question, ::testing::Not(HasSubstr("<cf=jaune>")));
    // Without a name, room to write it.
    EXPECT_THAT(GenerateTest(plan, ref).question, HasSubstr("Prénom :"));

    // The code holds the sections: the plan only gives them their texts.
    EXPECT_EQ(GenerateTest(plan, "P1S2x1_123456").sections.size(), 1u);
    // One digit too many makes the code unreadable, and GenerateTest throws rather than guess.
    EXPECT_THROW(GenerateTest(plan, ref + "0"), std::invalid_argument);
    // Each fault is put into a fresh copy, so that one fault cannot hide another and the plan
    // itself stays valid for the last check.
    TestPlan bad = plan;
    bad.sections[0].quarters = 41;
    EXPECT_THAT(TestPlanFault(bad), HasSubstr("Exercice 1"));
    bad = plan;
    bad.sections[1].kind = Kind::Table;
    EXPECT_THAT(TestPlanFault(bad), HasSubstr("Exercice 2"));
    EXPECT_NE(TestPlanFault(TestPlan{}), "");
    EXPECT_EQ(TestPlanFault(plan), "");
}

TEST(TestPoints, ScaledToAWholeTotal) {
    // A scale of 0 keeps the points as given; any other is the wanted total in whole points, four
    // quarters each.
    struct Case {
        std::vector<TestSection> sections;
        int scale;
        std::vector<int> quarters;
    };
    // Shares are rounded down and the quarters left over are handed out one by one. Sections worth
    // 16 and 24 quarters, put on 20 points (80 quarters), double to 32 and 48. Three equal
    // sections get 26 each, 78 in all, and the two quarters left go to the first two.
    const std::vector<Case> cases = {
        // 4 + 6 + 4 + 6 = 20 questions' points, each section's total.
        {{Section(Kind::Puiss1, 2, 4, 4), Section(Kind::Regles, 2, 4, 6)}, 0, {16, 24}},
        {{Section(Kind::Puiss1, 2, 4, 4), Section(Kind::Regles, 2, 4, 6)}, 20, {32, 48}},
        // Thirds of 80 quarters: 26.67 each, the left-over quarter to the first.
        {{Section(Kind::Puiss1, 2, 1, 4), Section(Kind::Puiss1, 2, 1, 4),
          Section(Kind::Puiss1, 2, 1, 4)},
         20,
         {27, 27, 26}},
        {{Section(Kind::Puiss1, 2, 40, 40)}, 1, {4}},
    };
    for (const Case& c : cases) {
        TestPlan plan = PlanOf(c.sections);
        // In this form a section is scaled as a whole, so its total need not divide evenly among
        // its questions.
        plan.form = TestForm::Rows;
        plan.header.scale = c.scale;
        EXPECT_EQ(SectionQuarters(plan), c.quarters);
    }
    // An int counts quarters, while a double is already in points and is rounded to two decimals:
    // 27 is 6.75 points, but 27 / 4.0 / 8 is 0.84375 and prints as 0,84. Changing an argument's
    // type changes its meaning.
    EXPECT_EQ(PointsText(27, Notation::French), "6,75");
    EXPECT_EQ(PointsText(26, Notation::Point), "6.5");
    EXPECT_EQ(PointsText(40, Notation::French), "10");
    EXPECT_EQ(PointsText(1, Notation::French), "0,25");
    EXPECT_EQ(PointsText(27 / 4.0 / 8, Notation::French), "0,84");
    EXPECT_EQ(PointsText(0.5, Notation::Point), "0.5");
}

// A total too small for the sections is refused before anything is made:
// a section printed "(0 point)" could not be marked.
TEST(TestPoints, NoSectionScaledToNothing) {
    struct Case {
        std::vector<TestSection> sections;
        int scale;
        std::optional<ScaleShortfall> shortfall;
    };
    // On 1 point there are 4 quarters for eight equal sections. The first four take them, so
    // section 5 is the first left with none; on 2 points each gets one.
    const std::vector<TestSection> eight(8, Section(Kind::Puiss1, 2, 1, 4));
    // Seven sections of 1600 quarters stand beside one of a single quarter. On 20 points its share
    // is 80 / 11201 of a quarter, and the least scale expected is 0: no total is proposed, only
    // more points for the section.
    std::vector<TestSection> oneTiny(7, Section(Kind::Regles, 2, 40, 40));
    oneTiny.push_back(Section(Kind::Puiss1, 2, 1, 1));
    // 40, 1 and 3 quarters: on 5 points the second section gets the quarter
    // left over, on 6 the others take both, and from 7 on it has its own.
    const std::vector<TestSection> uneven = {Section(Kind::Puiss1, 2, 40, 1),
                                             Section(Kind::Puiss2, 2, 1, 1),
                                             Section(Kind::Regles, 2, 1, 3)};
    const std::vector<Case> cases = {
        {eight, 1, ScaleShortfall{5, 2}},    {eight, 2, std::nullopt},   {eight, 0, std::nullopt},
        {oneTiny, 20, ScaleShortfall{8, 0}}, {oneTiny, 0, std::nullopt}, {uneven, 5, std::nullopt},
        {uneven, 6, ScaleShortfall{2, 7}},   {uneven, 7, std::nullopt},
    };
    for (const Case& c : cases) {
        TestPlan plan = PlanOf(c.sections);
        plan.form = TestForm::Rows;
        plan.header.scale = c.scale;
        SCOPED_TRACE(::testing::Message() << c.sections.size() << " sections on " << c.scale);
        const std::optional<ScaleShortfall> shortfall = SectionWithoutPoints(plan);
        // Fatal, because both optionals are read below once this one is known to hold a value.
        ASSERT_EQ(shortfall.has_value(), c.shortfall.has_value());
        const std::vector<int> quarters = SectionQuarters(plan);
        if (!shortfall) {
            EXPECT_EQ(std::count(quarters.begin(), quarters.end(), 0), 0);
            EXPECT_EQ(TestPlanFault(plan), "");
            continue;
        }
        EXPECT_EQ(shortfall->section, c.shortfall->section);
        EXPECT_EQ(shortfall->leastScale, c.shortfall->leastScale);
        // The section of a shortfall is counted from 1, as the exercises are printed.
        EXPECT_EQ(quarters[static_cast<std::size_t>(shortfall->section - 1)], 0);
        // The code itself is valid; it is the plan's scale that makes GenerateTest refuse.
        EXPECT_THROW(GenerateTest(plan, TestReference(plan.sections, "070319")),
                     std::invalid_argument);
    }
    TestPlan plan = PlanOf(eight);
    plan.form = TestForm::Rows;
    plan.header.scale = 1;
    EXPECT_EQ(TestPlanFault(plan),
              "Ramenée sur 1, la note ne donne aucun point à l'exercice 5 : il "
              "faudrait la ramener sur 2 au moins, ou donner plus de points à "
              "cet exercice.");
    plan = PlanOf(oneTiny);
    plan.form = TestForm::Rows;
    plan.header.scale = 20;
    EXPECT_THAT(TestPlanFault(plan), HasSubstr("l'exercice 8 : donnez plus de points"));
}

} // namespace
} // namespace vx

namespace vx {
namespace {

// The second form: "S" or "C" before the digits, typed as forgivingly as
// the first form's codes.
TEST(FairTestCodes, TypedBackWithTheirCalculator) {
    struct Case {
        std::string typed;
        std::string ref;
        bool calculator;
    };
    // S means without a calculator, C with one. The letter also ends the points, so
    // "P1F16x1C070319" can be read with no separator, unlike a first-form code whose points run
    // into its digits.
    const std::vector<Case> cases = {
        {"P1F16x1_S070319", "P1F16x1_S070319", false},
        {"p1f16x1 c070319", "P1F16x1_C070319", true},
        {"P1F16x1-RS6x0,5 S 070319", "P1F16x1RS6x0.5_S070319", false},
        {"P1F16x1C070319", "P1F16x1_C070319", true},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseTestReference(c.typed);
        ASSERT_TRUE(parsed) << c.typed;
        EXPECT_EQ(parsed->ref, c.ref);
        EXPECT_EQ(parsed->form, TestForm::Fair);
        EXPECT_EQ(parsed->calculator, c.calculator);
        // Writing the parsed parts again must give the same code, so nothing typed is lost on the
        // way.
        EXPECT_EQ(FairTestReference(parsed->sections, c.calculator, parsed->digits), c.ref);
        const TestPlan plan = PlanOfReference(*parsed);
        EXPECT_EQ(plan.form, TestForm::Fair);
        EXPECT_EQ(plan.header.calculator, c.calculator);
    }
    // An unknown letter, a missing digit or both letters at once are still reported as faults in a
    // test's code, because a section was read before them.
    for (const std::string bad : {"P1F16x1_X070319", "P1F16x1_S07031", "P1F16x1_SC070319"}) {
        TestReferenceFault fault;
        EXPECT_FALSE(ParseTestReference(bad, &fault)) << bad;
        EXPECT_NE(fault.part, TestReferenceFault::Part::NotACode) << bad;
    }
}

// Each pair is a number of calculations and the quarters each is worth. Kind and level are the
// same throughout, since only the points matter to these tests.
TestPlan FairPlan(std::vector<std::pair<int, int>> calculationsAndQuarters, int scale) {
    TestPlan plan;
    for (const auto& [n, q] : calculationsAndQuarters) {
        TestSection s;
        s.kind = Kind::Puiss1;
        s.level = kLevelEasy;
        s.questions = n;
        s.quarters = q;
        plan.sections.push_back(s);
    }
    plan.header.scale = scale;
    return plan;
}

// Scaled, each calculation is worth whole quarters that add up to the total
// exactly; what cannot be shared so is refused with the totals that can.
TEST(FairTestPoints, EveryCalculationInWholeQuarters) {
    struct Case {
        std::vector<std::pair<int, int>> sections; // calculations, quarters each
        int scale;
        std::vector<int> each; // empty: refused
    };
    // For {16, 4} and {4, 8} on 20, exact scaling would give 3.33 and 6.67 quarters. Whole values
    // must satisfy 16a + 4b = 80, and 3 and 8 lie nearer than 4 and 4. The three sections of 10,
    // 10 and 3 calculations worth the same count as 23 equal ones: 80 quarters do not divide by
    // 23, but the 92 quarters of 23 points do, 4 each.
    const std::vector<Case> cases = {
        {{{16, 4}}, 0, {4}},
        {{{16, 4}}, 20, {5}},            // 16 x 1.25 = 20
        {{{16, 4}, {4, 8}}, 20, {3, 8}}, // 48 + 32 = 80 quarters, near 2.67 : 5.33
        // Calculations worth the same stay worth the same: 24 + 24 + 32.
        {{{8, 4}, {8, 4}, {4, 8}}, 20, {3, 3, 8}},
        {{{23, 4}}, 20, {}}, // 80 quarters do not share among 23
        {{{10, 4}, {10, 4}, {3, 4}}, 20, {}},
        {{{10, 4}, {10, 4}, {3, 4}}, 23, {4, 4, 4}},
        {{{40, 4}}, 5, {}}, // fewer quarters than calculations
    };
    for (const Case& c : cases) {
        const TestPlan plan = FairPlan(c.sections, c.scale);
        SCOPED_TRACE(::testing::Message() << c.sections.size() << " sections on " << c.scale);
        const std::vector<int> each = ItemQuarters(plan);
        EXPECT_EQ(each, c.each);
        // An empty list is how ItemQuarters refuses, and the reason must reach the user unchanged
        // through TestPlanFault.
        if (each.empty()) {
            EXPECT_NE(ItemQuartersFault(plan), "");
            EXPECT_EQ(TestPlanFault(plan), ItemQuartersFault(plan));
            continue;
        }
        int total = 0;
        for (std::size_t k = 0; k < each.size(); ++k) {
            EXPECT_GE(each[k], 1);
            total += each[k] * c.sections[k].first;
        }
        // The sum has to be exact, not merely close: the marks of the calculations are what makes
        // up the total.
        EXPECT_EQ(total, c.scale ? c.scale * 4 : TotalQuarters(plan));
        EXPECT_EQ(TotalQuarters(plan), total);
        EXPECT_EQ(ItemQuartersFault(plan), "");
    }
    // The total proposed, 23, is one that works: 92 quarters give each of the 23 calculations 4.
    EXPECT_EQ(ItemQuartersFault(FairPlan({{23, 4}}, 20)),
              "Sur 20, les 23 calculs ne se notent pas en quarts de point (chacun au moins 0,25, "
              "les mêmes points pour les calculs qui valaient autant) : notez sur 23, ou changez "
              "le nombre de calculs.");
}

} // namespace
} // namespace vx
