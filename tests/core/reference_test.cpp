// Codes as teachers type them back from a sheet, and the codes of versions.
#include "sheets/sheet.h"

#include <gtest/gtest.h>

#include <set>

namespace vx {
namespace {

// Every case also tells why a refused text is refused, for the message.
struct CodeCase {
    // Handed to ParseReference untouched, so the blanks and the tab around "  p1_070319\t" are
    // part of the case and the parser itself has to drop them.
    const char* typed;
    // The printed spelling the parser must return: "decompa-123456" comes back as
    // "DecompA_123456", with the prefix's own case restored.
    const char* ref; // nullptr: refused
    // Compared only for accepted texts. In a refused row the kind, the bound and the level are
    // filler, since the test returns before reading them.
    Kind kind;
    // 500 for "TNP_500", and 0 for the exercise kinds, whose codes carry no bound.
    int bound;
    // Checked only when ref is null. In an accepted row it merely picks the starting value of the
    // out parameter.
    ReferenceFault fault = ReferenceFault::NotACode;
    // Last in the aggregate, so a row that gives a level must also write the fault before it, even
    // when its text is accepted.
    int level = kLevelStandard;
};

// Holds no state. Each CodeCase in the list below becomes one run of the test body.
class ParseCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(ParseCode, KindAndCodeAsPrinted) {
    const CodeCase& c = GetParam();
    // Starts at the fault that is not expected: a refusal that left the variable untouched would
    // then fail the comparison instead of passing by luck.
    ReferenceFault fault = c.fault == ReferenceFault::NotACode ? ReferenceFault::BoundOutOfRange
                                                               : ReferenceFault::NotACode;
    const std::optional<ParsedReference> parsed = ParseReference(c.typed, &fault);
    if (!c.ref) {
        // The streamed text is evaluated only when the expectation fails, that is when parsed
        // holds a value, so the dereference never meets an empty optional.
        EXPECT_FALSE(parsed) << parsed->ref;
        EXPECT_EQ(fault, c.fault);
        return;
    }
    // An assertion rather than an expectation, because the lines after it read through the
    // optional.
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->ref, c.ref);
    EXPECT_EQ(parsed->kind, c.kind);
    EXPECT_EQ(parsed->bound, c.bound);
    EXPECT_EQ(parsed->level, c.level);
}

// Short names to keep the rows on one line; this one mostly fills the fault's place in rows that
// go on to give a level.
constexpr ReferenceFault kNotACode = ReferenceFault::NotACode;

constexpr ReferenceFault kOutOfRange = ReferenceFault::BoundOutOfRange;

// Rows are positional, and googletest numbers the cases by their place, so a row put in the middle
// renumbers those after it. Close cases sit side by side: "P1070319" is P1 and six digits, but
// "P10703190" leaves seven and is refused. "TNP_0100" is not a code because of its leading zero,
// while "TNP_5" is well formed and only out of range.
INSTANTIATE_TEST_SUITE_P(
    Codes, ParseCode,
    ::testing::Values(
        CodeCase{"P1_070319", "P1_070319", Kind::Puiss1, 0},
        CodeCase{"  p1_070319\t", "P1_070319", Kind::Puiss1, 0},
        CodeCase{"P2_000000", "P2_000000", Kind::Puiss2, 0},
        CodeCase{"DECOMP_123456", "Decomp_123456", Kind::Decomp, 0},
        CodeCase{"p10_nb_551204", "P10_NB_551204", Kind::P10Nb, 0},
        CodeCase{"Nb_P10_999999", "NB_P10_999999", Kind::NbP10, 0},
        CodeCase{"TNP_500", "TNP_500", Kind::Table, 500},
        CodeCase{"tnp_10", "TNP_10", Kind::Table, 10},
        CodeCase{"TNP_9999", "TNP_9999", Kind::Table, 9999},
        // The underscore typed as a blank or a hyphen, or left out,
        // in every place of the prefix.
        CodeCase{"P1 070319", "P1_070319", Kind::Puiss1, 0},
        CodeCase{"p1-070319", "P1_070319", Kind::Puiss1, 0},
        CodeCase{"P1070319", "P1_070319", Kind::Puiss1, 0},
        CodeCase{"P1  -  070319", "P1_070319", Kind::Puiss1, 0},
        CodeCase{"nb p10 551204", "NB_P10_551204", Kind::NbP10, 0},
        CodeCase{"P10NB551204", "P10_NB_551204", Kind::P10Nb, 0},
        CodeCase{"Decomp-123456", "Decomp_123456", Kind::Decomp, 0},
        CodeCase{"TNP 500", "TNP_500", Kind::Table, 500},
        CodeCase{"tnp500", "TNP_500", Kind::Table, 500},
        // Levels 1 and 3: their letter before the prefix's last "_".
        CodeCase{"P1F_070319", "P1F_070319", Kind::Puiss1, 0, kNotACode, kLevelEasy},
        CodeCase{"p1a 070319", "P1A_070319", Kind::Puiss1, 0, kNotACode, kLevelDeep},
        CodeCase{"P1F070319", "P1F_070319", Kind::Puiss1, 0, kNotACode, kLevelEasy},
        CodeCase{"decompa-123456", "DecompA_123456", Kind::Decomp, 0, kNotACode, kLevelDeep},
        CodeCase{"P10_NBF_551204", "P10_NBF_551204", Kind::P10Nb, 0, kNotACode, kLevelEasy},
        CodeCase{"nb p10a 551204", "NB_P10A_551204", Kind::NbP10, 0, kNotACode, kLevelDeep},
        CodeCase{"P2F_000000", "P2F_000000", Kind::Puiss2, 0, kNotACode, kLevelEasy},
        // The rules of calculation: the shortest prefix, a letter alone.
        CodeCase{"R_070319", "R_070319", Kind::Regles, 0},
        CodeCase{"r 070319", "R_070319", Kind::Regles, 0},
        CodeCase{"r-070319", "R_070319", Kind::Regles, 0},
        CodeCase{"R070319", "R_070319", Kind::Regles, 0},
        CodeCase{"RF_070319", "RF_070319", Kind::Regles, 0, kNotACode, kLevelEasy},
        CodeCase{"ra 070319", "RA_070319", Kind::Regles, 0, kNotACode, kLevelDeep},
        CodeCase{"rf070319", "RF_070319", Kind::Regles, 0, kNotACode, kLevelEasy},
        CodeCase{"RB_070319", nullptr, Kind::Regles, 0},
        CodeCase{"R_07031", nullptr, Kind::Regles, 0},
        CodeCase{"R 1_070319", nullptr, Kind::Regles, 0},
        CodeCase{"P1B_070319", nullptr, Kind::Puiss1, 0},
        CodeCase{"TNPF_500", nullptr, Kind::Table, 0},
        // Refused: wrong length, letters, no prefix, blanks or two
        // separators where one may stand, a bound written otherwise
        // than printed.
        CodeCase{"P1_07031", nullptr, Kind::Puiss1, 0},
        CodeCase{"P1_0703190", nullptr, Kind::Puiss1, 0},
        CodeCase{"P10703190", nullptr, Kind::Puiss1, 0},
        CodeCase{"P1_07031a", nullptr, Kind::Puiss1, 0},
        CodeCase{"P1_070 319", nullptr, Kind::Puiss1, 0},
        CodeCase{"P1__070319", nullptr, Kind::Puiss1, 0},
        CodeCase{"P1_-070319", nullptr, Kind::Puiss1, 0},
        CodeCase{"P 1_070319", nullptr, Kind::Puiss1, 0},
        CodeCase{"070319", nullptr, Kind::Puiss1, 0}, CodeCase{"TNP_0100", nullptr, Kind::Table, 0},
        CodeCase{"TNP_", nullptr, Kind::Table, 0}, CodeCase{"TNP_1e3", nullptr, Kind::Table, 0},
        CodeCase{"", nullptr, Kind::Puiss1, 0},
        CodeCase{"P1_０７０３１９", nullptr, Kind::Puiss1, 0},
        // The table's prefix and a bound outside 10 to 9999, however
        // long.
        CodeCase{"TNP_9", nullptr, Kind::Table, 0, kOutOfRange},
        CodeCase{"TNP_5", nullptr, Kind::Table, 0, kOutOfRange},
        CodeCase{"tnp 0", nullptr, Kind::Table, 0, kOutOfRange},
        CodeCase{"TNP_10000", nullptr, Kind::Table, 0, kOutOfRange},
        CodeCase{"TNP_99999999999999999999999", nullptr, Kind::Table, 0, kOutOfRange}));

// ReferenceForms and Kinds are parallel lists: form i must parse as kind i, so a kind added to one
// needs its place in the other.
TEST(ReferenceForms, OneExampleOfEachKindThatParses) {
    const std::vector<std::string> forms = ReferenceForms();
    // Must stop the test on a mismatch, since the loop indexes Kinds() by a position in forms.
    ASSERT_EQ(forms.size(), Kinds().size());
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const std::optional<ParsedReference> parsed = ParseReference(forms[i]);
        ASSERT_TRUE(parsed) << forms[i];
        EXPECT_EQ(parsed->kind, Kinds()[i].kind);
    }
}

// A code drawn at a level says so, and makes a sheet of that level: the
// level travels with the code, whatever the settings.
TEST(Levels, CodesCarryTheirLevel) {
    for (const int level : {kLevelEasy, kLevelStandard, kLevelDeep}) {
        SheetSettings settings;
        settings.level = level;
        // A fixed seed makes the codes repeatable. One engine serves all the kinds of a level, so
        // each draw depends on those before it.
        Rng session(7);
        for (const KindInfo& info : Kinds()) {
            // The table's code holds a bound and no level: its prefix stays "TNP_" even when asked
            // for at kLevelDeep, as checked further down.
            if (!IsExercise(info.kind))
                continue;
            // A click keeps the first form at the standard level only, whose
            // draw did not change; a class set is of the second form.
            const std::string ref = DrawReference(info.kind, settings, session);
            // At the standard level a single draw gives "P1_" for Puiss1; at the easy level it
            // gives the second form, "P1F2_".
            const std::string prefix = level == kLevelStandard
                                           ? ReferencePrefix(info.kind, level)
                                           : FairReferencePrefix(info.kind, level);
            EXPECT_EQ(ref.substr(0, prefix.size()), prefix);
            EXPECT_EQ(LevelOfReference(info.kind, ref), level) << ref;
            // Default settings are passed on purpose, not the ones the code was drawn with: the
            // code has to be accepted on its own letters.
            EXPECT_TRUE(IsReferenceOf(info.kind, SheetSettings{}, ref)) << ref;
            EXPECT_EQ(IsFairReference(info.kind, ref), level != kLevelStandard) << ref;
            // Unlike the single draw above, a set of versions is of the second form at all three
            // levels, the standard one included.
            for (const std::string& version : DrawReferences(info.kind, 3, session, level)) {
                EXPECT_EQ(LevelOfReference(info.kind, version), level) << version;
                EXPECT_TRUE(IsFairReference(info.kind, version)) << version;
                const auto parsed = ParseReference(version);
                ASSERT_TRUE(parsed) << version;
                EXPECT_TRUE(parsed->fair);
                // A code already in printed form must come out of the parser unchanged.
                EXPECT_EQ(parsed->ref, version);
            }
        }
    }
    // In the first form the level's letter goes before the last underscore, F for easy and A for
    // deep, so "NB_P10_" becomes "NB_P10A_". The standard level adds nothing.
    EXPECT_EQ(ReferencePrefix(Kind::Puiss1, kLevelEasy), "P1F_");
    EXPECT_EQ(ReferencePrefix(Kind::NbP10, kLevelDeep), "NB_P10A_");
    EXPECT_EQ(ReferencePrefix(Kind::Table, kLevelDeep), "TNP_");
    // The second form writes a letter at every level, S for standard, then a 2: "P1_" becomes
    // "P1S2_".
    EXPECT_EQ(FairReferencePrefix(Kind::Puiss1, kLevelStandard), "P1S2_");
    EXPECT_EQ(FairReferencePrefix(Kind::P10Nb, kLevelDeep), "P10_NBA2_");
    EXPECT_EQ(FairReferencePrefix(Kind::Regles, kLevelEasy), "RF2_");
    // Typed as teachers type the first form's codes.
    for (const std::string typed : {"p1f2 070319", "P1F2-070319", "P1F2070319", " p1f2_070319 "}) {
        // Without a separator, "P1F2070319" has seven digits after the F. The first must be read
        // as the form's 2 and the other six as the code's digits.
        const auto parsed = ParseReference(typed);
        ASSERT_TRUE(parsed) << typed;
        EXPECT_EQ(parsed->ref, "P1F2_070319");
        EXPECT_EQ(parsed->level, kLevelEasy);
        EXPECT_TRUE(parsed->fair);
    }
    // Once the underscore is typed, the 2 after it counts as a digit of the code, which makes
    // seven and is refused. In the next line, 3 is no known form.
    EXPECT_FALSE(ParseReference("P1F_2070319"));
    EXPECT_FALSE(ParseReference("P1F3_070319"));
}

// Two engines of the same seed must give the same list, which shows that the codes depend on
// nothing but the engine and the arguments.
TEST(DrawReferences, DifferentCodesOfTheKindFromTheSessionEngine) {
    Rng a(99);
    Rng b(99);
    // With six digits there are a million codes, so 500 independent draws would hold a repeat
    // about one time in eight. The set's size checks that the list has none.
    const std::vector<std::string> refs = DrawReferences(Kind::Decomp, 500, a);
    EXPECT_EQ(refs, DrawReferences(Kind::Decomp, 500, b));
    EXPECT_EQ(std::set<std::string>(refs.begin(), refs.end()).size(), 500u);
    for (const std::string& ref : refs)
        EXPECT_TRUE(IsReferenceOf(Kind::Decomp, SheetSettings{}, ref)) << ref;
    // The table has no versions to draw, and a count of zero is an error rather than an empty
    // list.
    EXPECT_THROW(DrawReferences(Kind::Table, 2, a), std::invalid_argument);
    EXPECT_THROW(DrawReferences(Kind::Puiss1, 0, a), std::invalid_argument);
}

// Only the codes matter here, so the sheets have no other field filled. The name joins the first
// and last codes in the order given and leaves out those between; a single sheet gives its code
// once, and no sheet gives an empty name.
TEST(BundleName, FirstAndLastCodes) {
    Sheet one;
    one.ref = "P1_070319";
    Sheet two;
    two.ref = "P1_110203";
    Sheet three;
    three.ref = "P1_999999";
    EXPECT_EQ(BundleName({}), "");
    EXPECT_EQ(BundleName({one}), "P1_070319");
    EXPECT_EQ(BundleName({one, two, three}), "P1_070319-P1_999999");
}

} // namespace
} // namespace vx
