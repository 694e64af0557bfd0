// The generation frame: reference codes, headers, row layout between
// questions, refusal of bad codes and settings, and determinism.
#include "sheets/frame.h"
#include "sheets/rows.h"
#include "sheets/sheet.h"

#include "sheet_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>
#include <string>

namespace vx {
namespace {

using test_support::Count;

// The kinds that the header, layout and generation tests loop over. The table is left out, having
// no numbered rows and a code of another shape.
const std::vector<Kind> kExerciseKinds = test_support::ExerciseKinds();

// Builds a first-form code of the standard level, such as "Decomp_070319". The digits are not
// checked, and for Kind::Table the result would be "TNP_070319", which is refused.
std::string Ref(Kind kind, std::string_view digits = "070319") {
    return std::string(KindPrefix(kind)) + std::string(digits);
}

// Sets the three layout fields and leaves the title, instruction, level and bound at their
// defaults. Values pass through unchecked, which lets a test ask for -3 questions.
SheetSettings Settings(int questions, int spacing = 1, int separator = 160) {
    SheetSettings s;
    s.questions = questions;
    s.spacing = spacing;
    s.separator = separator;
    return s;
}

TEST(SheetKinds, NamesAndPrefixes) {
    const std::pair<const char*, const char*> expected[] = {
        {"puiss1", "P1_"},    {"puiss2", "P2_"},    {"regles", "R_"},  {"decomp", "Decomp_"},
        {"p10nb", "P10_NB_"}, {"nbp10", "NB_P10_"}, {"table", "TNP_"},
    };
    // Goes from name to kind and back, so a name attached to the wrong row fails on the name or on
    // the prefix.
    for (const auto& [name, prefix] : expected) {
        const auto kind = KindFromName(name);
        ASSERT_TRUE(kind.has_value()) << name;
        EXPECT_EQ(KindName(*kind), name);
        EXPECT_EQ(KindPrefix(*kind), prefix);
    }
    // Names match to the letter, case included, and an empty name gives no kind.
    EXPECT_FALSE(KindFromName("Puiss1").has_value());
    EXPECT_FALSE(KindFromName("").has_value());
}

// One row per value of Kind, and nothing in a row that another's could be
// taken for: names, captions, prefixes and the letters of tests' codes.
TEST(SheetKinds, EveryKindHasOneRowOfItsOwn) {
    // Casts each number below kKindCount to a Kind, which relies on the enumerators running from 0
    // without gaps.
    for (int v = 0; v < kKindCount; ++v) {
        const auto rows = std::count_if(Kinds().begin(), Kinds().end(), [&](const KindInfo& info) {
            return info.kind == static_cast<Kind>(v);
        });
        EXPECT_EQ(rows, 1) << "Kind value " << v;
    }
    // With each value found exactly once above, an equal size rules out a row whose kind lies
    // outside the counted range.
    EXPECT_EQ(Kinds().size(), static_cast<std::size_t>(kKindCount));
    // insert().second is false for a text already in the set, so each set reports the second row
    // that uses a name, caption, prefix or letters.
    std::set<std::string_view> names, captions, prefixes, letters;
    for (const KindInfo& info : Kinds()) {
        EXPECT_TRUE(names.insert(info.name).second) << info.name;
        EXPECT_TRUE(captions.insert(info.caption).second) << info.caption;
        EXPECT_TRUE(prefixes.insert(info.prefix).second) << info.prefix;
        // The level's letter is put before this last underscore, as in "P1_" and "P1F_".
        EXPECT_TRUE(info.prefix.ends_with('_')) << info.prefix;
        // What an exercise kind has and the table has not.
        const bool exercise = IsExercise(info);
        // Comparing two truth values makes each check work both ways: an exercise kind lacking the
        // item fails, and so does the table having it.
        EXPECT_EQ(!info.testLetters.empty(), exercise) << info.name;
        EXPECT_EQ(info.rowItems > 0, exercise) << info.name;
        EXPECT_EQ(info.drawFair != nullptr && info.fairLevel != nullptr, exercise) << info.name;
        EXPECT_EQ(info.levelDescription != nullptr, exercise) << info.name;
        if (exercise) {
            EXPECT_TRUE(letters.insert(info.testLetters).second) << info.testLetters;
            // "S" and "C" stand before a test code's digits.
            EXPECT_EQ(std::string_view("SC").find(info.testLetters.front()), std::string_view::npos)
                << info.testLetters;
        }
    }
    // A test's code reads the longest letters first, yet no kind's letters
    // may start another's: "P" typed for "P1" would name no kind.
    for (const std::string_view a : letters) {
        // The double loop meets each pair in both orders, so testing b against a is enough; a == b
        // skips a text compared with itself.
        for (const std::string_view b : letters)
            EXPECT_TRUE(a == b || !b.starts_with(a)) << a << " starts " << b;
    }
}

// ParseReference forgives the case of the letters and a "_" typed as a
// blank or left out: no kind's code, at any level, of either form, may then
// read as another kind's or another level's.
TEST(SheetKinds, NoCodeReadsAsAnotherKinds) {
    for (const KindInfo& info : Kinds()) {
        if (!IsExercise(info))
            continue;
        // Covers three levels, two forms and three spellings, eighteen codes for each exercise
        // kind.
        for (int level = kLevelRange.min; level <= kLevelRange.max; ++level) {
            for (const bool fair : {false, true}) {
                const std::string prefix = fair ? FairReferencePrefix(info.kind, level)
                                                : ReferencePrefix(info.kind, level);
                std::string lower = prefix;
                // The cast to unsigned char is needed because std::tolower is undefined for
                // negative values other than EOF.
                std::transform(lower.begin(), lower.end(), lower.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                std::string joined = prefix;
                // Removes all the underscores, not just the last: "P10_NB_" becomes "P10NB".
                std::erase(joined, '_');
                for (const std::string& typed : {prefix, lower, joined}) {
                    // The hardest spelling is the joined second form: "P1F2" and the digits give
                    // "P1F2123456", where the 2 must go to the prefix and six digits must remain.
                    const auto parsed = ParseReference(typed + "123456");
                    ASSERT_TRUE(parsed) << typed;
                    EXPECT_EQ(parsed->kind, info.kind) << typed;
                    EXPECT_EQ(parsed->level, level) << typed;
                    EXPECT_EQ(parsed->fair, fair) << typed;
                    // Whatever the spelling, the parser must return the one printed form, built
                    // here from the untouched prefix.
                    EXPECT_EQ(parsed->ref, prefix + "123456") << typed;
                }
            }
        }
    }
}

// The window's tip names the level before its description: a description is
// one line of its own words, different at each level, and none for the table
// or for a level that is none.
TEST(SheetKinds, EveryExerciseKindDescribesEachLevel) {
    for (const KindInfo& info : Kinds()) {
        // Gathers the kind's texts over the levels; two levels sharing a description would leave
        // fewer than three.
        std::set<std::string> texts;
        for (int level = kLevelRange.min; level <= kLevelRange.max; ++level) {
            const std::string text = LevelDescription(info.kind, level);
            // Checked both ways: the table must have no description, and an exercise kind must
            // have one at each level.
            EXPECT_EQ(text.empty(), info.kind == Kind::Table) << info.name << level;
            EXPECT_EQ(text.find('\n'), std::string::npos) << text;
            EXPECT_FALSE(text.starts_with(LevelName(level))) << text;
            texts.insert(text);
        }
        if (IsExercise(info.kind)) {
            EXPECT_EQ(texts.size(), 3u) << info.name;
        }
        // One past the highest level must give an empty text rather than an exception or a
        // neighbouring level's words.
        EXPECT_TRUE(LevelDescription(info.kind, kLevelRange.max + 1).empty());
    }
}

// Headers are compared whole because their small differences are part of the format, down to
// single blanks and the order of the tags.
TEST(SheetHeaders, WorkedExample) {
    const std::string title = "Classe 4B";
    const std::string instruction = "Calculer les puissances suivantes :";
    // For Puiss1 the question header has a blank between the title and "</u>"; the correction
    // header just below has none.
    EXPECT_EQ(QuestionHeader(Kind::Puiss1, "P1_070319", title, instruction),
              "<te=24>P1_070319 - <b><u>Classe 4B </u></b><br><br>Calculer les puissances "
              "suivantes :<br><ce=noir><te=20><arial><br>");
    EXPECT_EQ(CorrectionHeader(Kind::Puiss1, "P1_070319", title, instruction),
              "<te=24>P1_070319 - Corrigé - <b><u>Classe 4B</u></b><br><br>Calculer les "
              "puissances suivantes :<br><ce=noir><te=20><arial><br>");
    // P10Nb has its own shape: no blank after the title, two line breaks after the instruction,
    // and the text size given last, as 18 instead of 20.
    const std::string p10 = "<te=24>P10_NB_551204 - <b><u>Classe 4B</u></b><br><br>Calculer les "
                            "puissances suivantes :<br><br><ce=noir><arial><te=18>";
    EXPECT_EQ(QuestionHeader(Kind::P10Nb, "P10_NB_551204", title, instruction), p10);
    std::string corrected = p10;
    // The first " - " is the one after the code, so replacing its three characters inserts the
    // word there and leaves the rest identical. For this kind the two headers differ in nothing
    // else.
    corrected.replace(corrected.find(" - "), 3, " - Corrigé - ");
    EXPECT_EQ(CorrectionHeader(Kind::P10Nb, "P10_NB_551204", title, instruction), corrected);
    // Decomp keeps the blank after the title as Puiss1 does, but sets its rows at size 18.
    EXPECT_EQ(QuestionHeader(Kind::Decomp, "Decomp_000000", "T", "I"),
              "<te=24>Decomp_000000 - <b><u>T </u></b><br><br>I<br><ce=noir><te=18><arial><br>");
}

TEST(SheetHeaders, EmptyTitle) {
    for (const Kind kind : kExerciseKinds) {
        SheetSettings s = Settings(2);
        s.title.clear();
        const Sheet sheet = GenerateSheet(kind, s, Ref(kind));
        // The title ends at the first "<br>", so this cuts out the line to check without depending
        // on the instruction.
        const std::string firstLine = sheet.question.substr(0, sheet.question.find("<br>"));
        // These three kinds write a blank after the title in the question header, and it stays
        // when the title is empty, giving "<b><u> </u></b>".
        const bool blank = kind == Kind::Puiss1 || kind == Kind::Puiss2 || kind == Kind::Decomp;
        EXPECT_TRUE(firstLine.ends_with(blank ? "<b><u> </u></b>" : "<b><u></u></b>")) << firstLine;
        // The correction header has no such blank for any exercise kind, so one expected text
        // serves them all.
        EXPECT_TRUE(sheet.correction.starts_with("<te=24>" + Ref(kind) +
                                                 " - Corrigé - <b><u></u></b><br><br>Calculer"));
    }
}

// Settings for every kind: each row ends in one "<br>", then come B empty
// lines (question sheet only) and the separator, nothing after the last row.
TEST(SheetLayout, RowsEmptyLinesAndSeparators) {
    for (const Kind kind : kExerciseKinds) {
        SCOPED_TRACE(KindName(kind));
        const std::string ref = Ref(kind);
        // Headers are built from the default title and instruction, which Settings() leaves alone,
        // so they match those inside the generated sheets.
        const SheetSettings defaults;
        const std::string qHeader = QuestionHeader(kind, ref, defaults.title, defaults.instruction);
        const std::string cHeader =
            CorrectionHeader(kind, ref, defaults.title, defaults.instruction);

        // One question: a header and a single row, no separator.
        const Sheet one = GenerateSheet(kind, Settings(1), ref);
        // The first pair is spelled out so that the type of the braced list can be deduced; the
        // second converts to it.
        for (const auto& [text, header] :
             {std::pair{one.question, qHeader}, {one.correction, cHeader}}) {
            ASSERT_TRUE(text.starts_with(header + "1°) "));
            // The one extra line break is the row's own ending, which shows that no empty lines
            // follow a last row.
            EXPECT_EQ(Count(text, "<br>"), Count(header, "<br>") + 1);
            EXPECT_TRUE(text.ends_with("<br>"));
            EXPECT_EQ(Count(text, "--"), 0u);
        }

        // B = 0: as many lines in both sheets.
        const Sheet flat = GenerateSheet(kind, Settings(40, 0), ref);
        // Empty lines between questions are the only difference in line count between the two
        // sheets, so without them the counts are equal.
        EXPECT_EQ(Count(flat.question, "<br>"), Count(flat.correction, "<br>"));

        // B = 5: 5 x 39 empty lines more in the question sheet.
        const Sheet airy = GenerateSheet(kind, Settings(40, 5), ref);
        // 40 questions have 39 gaps, and 5 empty lines in each make 195.
        EXPECT_EQ(Count(airy.question, "<br>"), Count(airy.correction, "<br>") + 195);
        // Six breaks in a row: one ends the question's row and five make the empty lines. The
        // separator of 160 hyphens follows with its own break.
        EXPECT_EQ(Count(airy.question, "<br><br><br><br><br><br>" + std::string(160, '-') + "<br>"),
                  39u);

        // Separators of 200 hyphens, never longer, never broken.
        const Sheet wide = GenerateSheet(kind, Settings(40, 1, 200), ref);
        // Enclosed in breaks, the text matches only a separator of exactly 200 hyphens standing
        // alone on its line.
        const std::string sep = "<br>" + std::string(200, '-') + "<br>";
        // The question sheet needs one more break before the separator for its single empty line;
        // the correction has the separator right after the row.
        EXPECT_EQ(Count(wide.question, "<br>" + sep), 39u);
        EXPECT_EQ(Count(wide.correction, sep), 39u);
        EXPECT_EQ(Count(wide.question, std::string(201, '-')), 0u);

        // Separator 0: an empty line where the separator would be.
        const Sheet bare = GenerateSheet(kind, Settings(3, 1, 0), ref);
        // Three breaks before question 2: the end of the row, the one empty line asked for, and
        // the break that would have ended the separator. The correction, without the empty line,
        // has two.
        EXPECT_EQ(Count(bare.question, "<br><br><br>2°) "), 1u);
        EXPECT_EQ(Count(bare.correction, "<br><br>2°) "), 1u);
        EXPECT_EQ(Count(bare.correction, "<br><br>3°) "), 1u);
        EXPECT_EQ(Count(bare.question, "--"), 0u);
    }
}

// Zero and negative counts are accepted and give no rows, unlike a count of 41, which is refused
// further down.
TEST(SheetLayout, NoQuestionsGivesTheHeadersAlone) {
    for (const Kind kind : kExerciseKinds) {
        for (const int n : {0, -3}) {
            SheetSettings s = Settings(n);
            const Sheet sheet = GenerateSheet(kind, s, Ref(kind));
            EXPECT_EQ(sheet.question, QuestionHeader(kind, Ref(kind), s.title, s.instruction));
            EXPECT_EQ(sheet.correction, CorrectionHeader(kind, Ref(kind), s.title, s.instruction));
        }
    }
}

// Generation may depend only on the kind, the settings and the code, so a second call must repeat
// the first to the letter.
TEST(SheetGeneration, SameCodeSameSheetAndShorterSheetsArePrefixes) {
    for (const Kind kind : kExerciseKinds) {
        SCOPED_TRACE(KindName(kind));
        const Sheet full = GenerateSheet(kind, Settings(40), Ref(kind));
        EXPECT_EQ(full.ref, Ref(kind));
        const Sheet again = GenerateSheet(kind, Settings(40), Ref(kind));
        EXPECT_EQ(full.question, again.question);
        EXPECT_EQ(full.correction, again.correction);
        // Seven questions must be the start of forty: the count may not influence the draws or the
        // header, and nothing closes the sheet after its last row.
        const Sheet part = GenerateSheet(kind, Settings(7), Ref(kind));
        EXPECT_TRUE(full.question.starts_with(part.question));
        EXPECT_TRUE(full.correction.starts_with(part.correction));
        const Sheet other = GenerateSheet(kind, Settings(40), Ref(kind, "070320"));
        // Compared from the first row on, because the headers hold the codes and would differ even
        // if the exercises were the same.
        EXPECT_NE(full.correction.substr(full.correction.find("1°)")),
                  other.correction.substr(other.correction.find("1°)")));
    }
}

// The rows are those of the engine seeded from the code, drawn in order with
// one repeat list for the whole sheet.
TEST(SheetGeneration, RowsComeFromTheCodesEngine) {
    // No empty lines and a separator of 5, so the rows can be joined by hand with "-----<br>"
    // below.
    const Sheet sheet = GenerateSheet(Kind::Decomp, Settings(2, 0, 5), "Decomp_123456");
    // Seeded from the whole code, prefix included, just as the sheet's own engine has to be.
    Rng rng = Rng::ForReference("Decomp_123456");
    UsedItems used;
    // The two draws must stay in this order and share both the engine and the list: the second row
    // starts where the first left the engine, and has to avoid its items.
    const RowBodies first = DrawDecompRow(rng, used, kLevelStandard);
    const RowBodies second = DrawDecompRow(rng, used, kLevelStandard);
    EXPECT_TRUE(
        sheet.question.ends_with("1°) " + first.question + "-----<br>2°) " + second.question));
    // Two rows of two numbers each leave four keys, so each item is entered once.
    EXPECT_EQ(used.Keys().size(), 4u);
}

// A printed code must give the same sheet in every later version: these rows
// pin the order and the ranges of the draws.
TEST(SheetGeneration, PrintedCodesKeepTheirSheets) {
    // Pads each cell to 52 characters, markup included: "7<sup>1</sup> = " takes 16 and gets 36
    // blanks. A text longer than 52 would make the unsigned subtraction wrap around.
    const auto cells = [](std::initializer_list<const char*> texts) {
        std::string out;
        for (const char* t : texts)
            out += t + std::string(52 - std::string_view(t).size(), ' ');
        return out + "<br>";
    };
    // The rows of the code ending in 070319, for two questions with no empty line and a separator
    // of 3. A change in the number or order of draws in a row would show here, even if the new
    // items were just as valid.
    const std::pair<Kind, std::string> pinned[] = {
        {Kind::Puiss1, "1°) " +
                           cells({"7<sup>1</sup> = ", "500<sup>2</sup> = ", "5<sup>4</sup> = ",
                                  "260<sup>2</sup> = "}) +
                           "---<br>2°) " +
                           cells({"380<sup>2</sup> = ", "350<sup>3</sup> = ", "236<sup>2</sup> = ",
                                  "480<sup>2</sup> = "})},
        {Kind::Puiss2,
         "1°) 3<sup></sup> x 7<sup></sup> x 11<sup>2</sup> =<tab><tab>5<sup>2</sup> "
         "x 7<sup>2</sup> =<br>---<br>2°) 2<sup></sup> x 5<sup>2</sup> x 7<sup></sup> "
         "x 11<sup></sup> =<tab><tab>3<sup>2</sup> x 7<sup>2</sup> x 11<sup></sup> "
         "=<br>"},
        {Kind::Decomp, "1°) 2 574 =<tab><tab>8 085 =<br>---<br>2°) 5 040 =<tab><tab>1 260 =<br>"},
        {Kind::P10Nb, "1°) 8.2 x 10<sup>6</sup> = <tab><tab>10<sup>-9</sup> = <br>---<br>2°) 6.3 x "
                      "10<sup>13</sup> = <tab><tab>9 x 10<sup>-1</sup> = <br>"},
        {Kind::NbP10, "1°) 0.8 = <tab><tab>0.000 000 000 035 = <br>---<br>2°) 0.091 9 = "
                      "<tab><tab>10 000 000 = <br>"},
    };
    for (const auto& [kind, rows] : pinned) {
        // These settings have to match the "---<br>" written into the pinned texts.
        const SheetSettings s = Settings(2, 0, 3);
        const Sheet sheet = GenerateSheet(kind, s, Ref(kind));
        EXPECT_EQ(sheet.question, QuestionHeader(kind, Ref(kind), s.title, s.instruction) + rows)
            << KindName(kind);
    }
}

// Two engines of one seed: the test draws the digits itself from the twin while DrawReference uses
// the session. Both run on through all the kinds, so one extra draw anywhere would shift the later
// codes.
TEST(SheetReference, DrawnFromTheSessionEngine) {
    Rng session(42);
    Rng twin(42);
    for (const Kind kind : kExerciseKinds) {
        std::string expected(KindPrefix(kind));
        for (int i = 0; i < 3; ++i) {
            // The six digits are three draws from 0 to 99, each padded to two: 7, 3 and 19 would
            // give "070319".
            const int pair = twin.Between(0, 99);
            expected += (pair < 10 ? "0" : "") + std::to_string(pair);
        }
        EXPECT_EQ(DrawReference(kind, SheetSettings{}, session), expected);
    }
    SheetSettings table;
    // The table's code comes from its bound alone, so 100 gives "TNP_100".
    table.bound = 100;
    EXPECT_EQ(DrawReference(Kind::Table, table, session), "TNP_100");
    // Equal next values show that both engines stand at the same place.
    EXPECT_EQ(session.Next(), twin.Next()); // the table draws nothing

    Rng a(7);
    Rng b(7);
    // NewSheet has to amount to drawing a code and then generating its sheet, so that the sheet
    // can be had again from the printed code alone.
    const Sheet sheet = NewSheet(Kind::NbP10, Settings(5), a);
    const std::string ref = DrawReference(Kind::NbP10, Settings(5), b);
    EXPECT_EQ(sheet.ref, ref);
    EXPECT_EQ(sheet.question, GenerateSheet(Kind::NbP10, Settings(5), ref).question);
}

// IsReferenceOf is stricter than ParseReference: "p1_070319" and "Decomp070319" are refused here,
// though the parser would accept such typing and return the printed form.
TEST(SheetReference, CodesThatDoNotFitTheKindAreRefused) {
    const SheetSettings s = Settings(3);
    // Each code misses by one thing: a digit too few or too many, another kind's prefix, a letter
    // or blank among the digits, or a bound that does not fit. "TNP_99" fails under these settings
    // while "TNP_100" passes.
    const std::pair<Kind, const char*> bad[] = {
        {Kind::Puiss1, "P1_07031"},     {Kind::Puiss1, "P1_0703190"},
        {Kind::Puiss1, "P2_070319"},    {Kind::Puiss1, "P1_07031a"},
        {Kind::Puiss1, "p1_070319"},    {Kind::Puiss1, ""},
        {Kind::Decomp, "Decomp070319"}, {Kind::P10Nb, "NB_P10_070319"},
        {Kind::NbP10, "NB_P10_ 70319"}, {Kind::Table, "TNP_99"},
        {Kind::Table, "TNP_0100"},      {Kind::Table, "TNP_070319"},
    };
    for (const auto& [kind, ref] : bad) {
        EXPECT_FALSE(IsReferenceOf(kind, s, ref)) << ref;
        // GenerateSheet must refuse the same codes by throwing, so a wrong code never yields a
        // sheet.
        EXPECT_THROW(GenerateSheet(kind, s, ref), std::invalid_argument) << ref;
    }
    EXPECT_TRUE(IsReferenceOf(Kind::Decomp, s, "Decomp_999999"));
    EXPECT_TRUE(IsReferenceOf(Kind::Table, s, "TNP_100"));
}

TEST(SheetReference, SettingsOutOfRangeAreRefused) {
    // Starts from the defaults and changes one field, so that a refusal can be traced to that
    // field. The changes are lambdas of different types, hence the auto parameter.
    const auto refused = [](Kind kind, auto change) {
        SheetSettings s;
        change(s);
        Rng session(1);
        EXPECT_THROW(NewSheet(kind, s, session), std::invalid_argument);
    };
    // The values lie just outside the limits: 40 questions, 0 to 5 empty lines, a separator of 0
    // to 200, and a bound of 10 to 9999.
    refused(Kind::Puiss1, [](SheetSettings& s) { s.questions = 41; });
    refused(Kind::Puiss2, [](SheetSettings& s) { s.spacing = -1; });
    refused(Kind::Decomp, [](SheetSettings& s) { s.spacing = 6; });
    refused(Kind::P10Nb, [](SheetSettings& s) { s.separator = -1; });
    refused(Kind::NbP10, [](SheetSettings& s) { s.separator = 201; });
    refused(Kind::Table, [](SheetSettings& s) { s.bound = 9; });
    refused(Kind::Table, [](SheetSettings& s) { s.bound = 10000; });
    // The spacing is checked for the table too, although its bound is what shapes its code.
    refused(Kind::Table, [](SheetSettings& s) { s.spacing = 6; });
}

// Keys match whole: after "74" is added, neither its beginning "7" nor the longer "740" counts as
// used.
TEST(UsedItemsList, RefusesExactKeysAndHoldsTheLargestSheet) {
    UsedItems used;
    EXPECT_FALSE(used.IsUsedItem(""));
    used.Add("74");
    EXPECT_TRUE(used.IsUsedItem("74"));
    EXPECT_FALSE(used.IsUsedItem("7"));
    EXPECT_FALSE(used.IsUsedItem("740"));
    // Starts at 1 because "74" already holds one place, so the loop fills the list exactly.
    for (std::size_t i = 1; i < kUsedItemsCapacity; ++i)
        used.Add("k" + std::to_string(i));
    // With room for 160 keys this is the last one added: 40 questions of four items, as in a
    // Puiss1 row.
    EXPECT_TRUE(used.IsUsedItem("k159"));
    // A full list throws instead of growing or dropping an older key.
    EXPECT_THROW(used.Add("one too many"), std::length_error);
}

// Zero and negative lengths both give an empty text, so callers need no check of their own. The
// row number is written without padding.
TEST(FrameHelpers, SeparatorAndTabs) {
    EXPECT_EQ(SeparatorLine(0), "");
    EXPECT_EQ(SeparatorLine(-4), "");
    EXPECT_EQ(SeparatorLine(3), "---");
    EXPECT_EQ(TabString(0), "");
    EXPECT_EQ(TabString(-1), "");
    EXPECT_EQ(TabString(2), "<tab><tab>");
    EXPECT_EQ(NumberedRow(12, "x"), "12°) x");
}

} // namespace
} // namespace vx
