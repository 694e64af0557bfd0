// vexalor-cli flash: a series of questions flash as JSON lines or as its
// slips in PDF. The questions of a code are those of the sheet or the test
// it names, or of the test of its sections, in the order asked; every
// answer right by the tests' own arithmetic; bad arguments refused with one
// line and nothing written.
#include "sheets/evaluation.h"
#include "sheets/flash.h"
#include "sheets/sheet.h"
#include "tests/core/item_checks.h"

#include "cli_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using vx::test_support::CliResult;
using vx::test_support::Lines;
using vx::test_support::ParseLine;
using vx::test_support::PdfPages;
using vx::test_support::RunCli;

// Checks what `vexalor-cli flash` prints and writes by running the program and setting its output
// beside what the core makes in the test's own process. JSON lines are read into Series and
// Question, while QuestionsOf, TestQuestions and SheetQuestions bring core flash series, tests and
// sheets to the same Question form, so one comparison covers number, kind, level, instruction and
// item together. As the number is part of that comparison, equal lists also mean equal order;
// where order may differ, Sorted drops the number first. The PDF runs are checked through the text
// of their pages and the paths printed. The tests share no state: those that write files do so in
// a temporary folder of their own.
struct Question {
    int number = 0;
    std::string kind;
    int level = 0;
    std::string instruction;
    vx::Item item;
    bool operator==(const Question&) const = default;
};

// The series of each line of a run's output.
struct Series {
    std::string code;
    int seconds = 0;
    std::vector<Question> questions;
};

// A field that is absent or of another JSON type turns into an empty string or 0 here instead of
// stopping the run, so a changed field name shows up later as a failed comparison with the core's
// questions.
Series SeriesOf(const QJsonObject& line) {
    Series series{line["code"].toString().toStdString(), line["seconds"].toInt(), {}};
    for (const QJsonValue value : line["questions"].toArray()) {
        const QJsonObject q = value.toObject();
        series.questions.push_back(
            {q["number"].toInt(),
             q["kind"].toString().toStdString(),
             q["level"].toInt(),
             q["instruction"].toString().toStdString(),
             {q["question"].toString().toStdString(), q["answer"].toString().toStdString()}});
    }
    return series;
}

// For runs expected to succeed: a warning on standard error fails the test even when the status is
// 0. These are EXPECT checks because googletest's ASSERT macros return without a value and so
// cannot be used in a function that gives one back; after a failure the caller still gets whatever
// lines could be read.
std::vector<Series> RunFlash(const QStringList& args) {
    const CliResult r = RunCli(QStringList{"flash"} + args);
    EXPECT_EQ(r.status, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    std::vector<Series> all;
    for (const QString& line : Lines(r.out))
        all.push_back(SeriesOf(ParseLine(line)));
    return all;
}

Series RunOne(const QStringList& args) {
    std::vector<Series> all = RunFlash(args);
    EXPECT_EQ(all.size(), 1u) << args.join(' ').toStdString();
    // front() on an empty vector is undefined, so a run that printed nothing gives an empty
    // Series, and the caller's comparisons then fail in the ordinary way.
    return all.empty() ? Series{} : all.front();
}

// A series as the core makes it, in the JSON's terms.
std::vector<Question> QuestionsOf(const vx::FlashSeries& series) {
    std::vector<Question> questions;
    for (const vx::FlashQuestion& q : series.questions) {
        questions.push_back({q.number,
                             std::string(vx::KindName(q.kind)),
                             q.level,
                             q.instruction,
                             {q.item.q, q.item.a}});
    }
    return questions;
}

// The questions of a test's version, section after section, each with its
// kind's own instruction: what a series of those sections asks in order.
std::vector<Question> TestQuestions(const std::string& ref, vx::Notation notation) {
    // The reference must be a valid test code, since the parsed result is dereferenced without a
    // check.
    vx::TestPlan plan = vx::PlanOfReference(*vx::ParseTestReference(ref));
    // The notation is set on the plan after parsing and before generating, because the caller
    // passes it separately from the reference.
    plan.notation = notation;
    const vx::TestVersion version = vx::GenerateTest(plan, ref);
    std::vector<Question> questions;
    for (const vx::SheetSection& section : version.sections) {
        for (const std::vector<vx::Item>& row : section.items) {
            for (const vx::Item& item : row) {
                // The number is worked out before the new element goes in, so the first question
                // gets 0 + 1 = 1. The list runs on over the sections, so the numbering does not
                // start again at a new one.
                questions.push_back({static_cast<int>(questions.size()) + 1,
                                     std::string(vx::KindName(section.section.kind)),
                                     section.section.level,
                                     std::string(vx::TestInstruction(section.section.kind)),
                                     {item.q, item.a}});
            }
        }
    }
    return questions;
}

// The first `count` questions of a sheet of a code, of `rows` rows.
std::vector<Question> SheetQuestions(const std::string& ref, int count, int rows) {
    // As for a test, the reference must parse. `rows` is how many rows the sheet is generated
    // with, `count` how many of its questions are kept; they are separate because a series may
    // take 12 questions from a sheet of 40 rows.
    const vx::ParsedReference parsed = *vx::ParseReference(ref);
    vx::SheetSettings settings;
    settings.questions = rows;
    settings.level = parsed.level;
    const vx::Sheet sheet = vx::GenerateSheet(parsed.kind, settings, parsed.ref);
    std::vector<Question> questions;
    for (const vx::SheetSection& section : sheet.sections) {
        for (const std::vector<vx::Item>& row : section.items) {
            for (const vx::Item& item : row) {
                // Tested before adding, so a count of 0 gives an empty list, and a sheet with
                // fewer items than asked falls through to the return at the end with what it has.
                if (static_cast<int>(questions.size()) == count)
                    return questions;
                questions.push_back({static_cast<int>(questions.size()) + 1,
                                     std::string(vx::KindName(parsed.kind)),
                                     parsed.level,
                                     std::string(vx::TestInstruction(parsed.kind)),
                                     {item.q, item.a}});
            }
        }
    }
    return questions;
}

// Googletest finds this by argument-dependent lookup and uses it to print the lists of a failed
// EXPECT_EQ; it has to stay in the same namespace as Question, or the failure would show raw
// bytes.
void PrintTo(const Question& q, std::ostream* os) {
    *os << q.number << " " << q.kind << ":" << q.level << " " << q.instruction << ": " << q.item.q
        << " = " << q.item.a;
}

// Every answer worked out again by the tests' own arithmetic. The checks'
// bounds are those of the sheets' levels, which items drawn by classes may
// pass (10⁶ among the easy powers of ten): an answer is right when the
// check of some level finds it so.
void ExpectAnswersRight(const Series& series) {
    for (const Question& q : series.questions) {
        const std::optional<vx::Kind> kind = vx::KindFromName(q.kind);
        // An unknown kind leaves this function at once, with the questions after it unchecked, but
        // the calling test goes on.
        ASSERT_TRUE(kind) << q.kind;
        std::string why;
        // The question's own level is not used: the loop stops at the first level whose check has
        // no complaint. When none accepts the item, `why` still holds the complaint of the highest
        // level, which is the one the failure prints.
        for (int level = vx::kLevelRange.min; level <= vx::kLevelRange.max; ++level) {
            why = vx::test_support::CheckItem(*kind, level, q.item);
            if (why.empty())
                break;
        }
        EXPECT_EQ(why, "") << series.code << " #" << q.number << ": " << q.item.q << " = "
                           << q.item.a;
    }
}

// Number, level and instruction are left out, as shuffling changes the numbers. Sorting keeps
// duplicates, so a question that comes twice in one series must come twice in the other as well.
std::vector<std::tuple<std::string, std::string, std::string>>
Sorted(const std::vector<Question>& questions) {
    std::vector<std::tuple<std::string, std::string, std::string>> items;
    for (const Question& q : questions)
        items.emplace_back(q.kind, q.item.q, q.item.a);
    std::sort(items.begin(), items.end());
    return items;
}

// The six digits at the end of a mix's code.
std::string DigitsOf(const std::string& code) {
    // "QFP1S6NPS6_M070319" has 18 characters, so the part from 12 on is "070319". The length test
    // comes first because size() is unsigned: for a shorter code, such as the empty one of a
    // failed run, the subtraction would wrap round and substr would throw.
    return code.size() < 6 ? std::string() : code.substr(code.size() - 6);
}

TEST(FlashCli, RefGivesBackTheSeriesOfItsCode) {
    struct Case {
        const char* typed;     // the code as a teacher types it
        const char* questions; // --questions for a sheet's or test's code, or nullptr
        vx::Notation notation;
    };
    // The second code is already that of a series, typed in lower case with a space and a hyphen;
    // it must go without --questions, which is refused beside such a code. The third is a test's
    // code and leaves the count to the program's default.
    const Case cases[] = {
        {"P1F2_070319", "12", vx::Notation::French},
        {"qf7 p10_nbf2-123456", nullptr, vx::Notation::Point},
        {"P1F16x1RS6x1.5_S070319", nullptr, vx::Notation::French},
        {"NB_P10A2_400012", "60", vx::Notation::Point},
    };
    for (const Case& c : cases) {
        QStringList args = {"--ref", c.typed};
        if (c.questions)
            args << "--questions" << c.questions;
        // French is left unsaid, so these runs also check that it is the default notation.
        if (c.notation == vx::Notation::Point)
            args << "--notation"
                 << "point";
        const Series series = RunOne(args);
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(series.seconds, vx::kFlashSecondsRange.value);
        // The core is given the code the program printed, not the one typed, so the printed code
        // has to be enough to draw the same questions again.
        const vx::FlashSeries core = vx::GenerateFlash(series.code, c.notation);
        EXPECT_EQ(series.questions, QuestionsOf(core));
        ExpectAnswersRight(series);
        // The series' own code gives it again.
        QStringList again = {"--ref", QString::fromStdString(series.code)};
        // The code does not carry the notation, which GenerateFlash too takes beside it, so the
        // second run must be told it again.
        if (c.notation == vx::Notation::Point)
            again << "--notation"
                  << "point";
        EXPECT_EQ(RunOne(again).questions, series.questions);
    }
    // And the items are those printed on the sheet or the test: a sheet as
    // `sheet` makes it unless told its rows.
    const Series sheet = RunOne({"--ref", "P1F2_070319", "--questions", "12"});
    EXPECT_EQ(sheet.code, "QF12L20_P1F2_070319");
    EXPECT_EQ(sheet.questions, SheetQuestions("P1F2_070319", 12, vx::kQuestionsRange.value));
    // The same code and count as above, but drawn from a sheet of 40 rows: this checks that --rows
    // reaches the generator.
    EXPECT_EQ(RunOne({"--ref", "P1F2_070319", "--questions", "12", "--rows", "40"}).questions,
              SheetQuestions("P1F2_070319", 12, 40));
    // A test of fewer calculations than asked gives them all.
    const Series test = RunOne({"--ref", "P1F16x1RS6x1.5_S070319", "--questions", "30"});
    // The code keeps the 30 asked for, although the test's two sections hold 16 + 6 = 22
    // questions.
    EXPECT_EQ(test.code, "QF30_P1F16x1RS6x1.5_S070319");
    EXPECT_EQ(test.questions, TestQuestions("P1F16x1RS6x1.5_S070319", vx::Notation::French));
}

TEST(FlashCli, AMixGivesTheQuestionsOfItsSectionsInTheOrderAsked) {
    // A section is KIND[:LEVEL[:COUNT]]. "regles::2" leaves its level empty, and the list below
    // expects level 2 for it. The counts add up to 4 + 3 + 2 = 9 questions.
    const Series series = RunOne({"--section", "p10nb:3:4", "--section", "puiss1:1:3", "--section",
                                  "regles::2", "--seconds", "45"});
    EXPECT_EQ(series.seconds, 45);
    ASSERT_EQ(series.questions.size(), 9u);
    const std::vector<vx::TestSection> sections = {{vx::Kind::P10Nb, 3, 4, 4, {}},
                                                   {vx::Kind::Puiss1, 1, 3, 4, {}},
                                                   {vx::Kind::Regles, 2, 2, 4, {}}};
    // The digits are drawn by the run and not known beforehand, so they are taken from its code
    // and put into a test's code with the same sections; that test must then hold the same
    // questions in the same order.
    const std::string test = vx::FairTestReference(sections, false, DigitsOf(series.code));
    EXPECT_EQ(series.questions, TestQuestions(test, vx::Notation::French)) << series.code;
    ExpectAnswersRight(series);
    EXPECT_EQ(RunOne({"--ref", QString::fromStdString(series.code)}).questions, series.questions);
}

TEST(FlashCli, ShuffleGivesAPermutationOfTheOrderedSeries) {
    const Series mixed = RunOne({"--section", "puiss1:2:6", "--section", "nbp10:2:6", "--shuffle"});
    // The last eight characters are the underscore, the order letter and six digits. This must
    // hold before going on, as the replacement below relies on the letter's place.
    ASSERT_EQ(mixed.code.substr(mixed.code.size() - 8, 2), "_M") << mixed.code;
    // The same digits in the order given: the same questions.
    std::string orderedCode = mixed.code;
    // The letter stands seventh from the end, just before the six digits: "..._M070319" becomes
    // "..._O070319".
    orderedCode.replace(orderedCode.size() - 7, 1, "O");
    const Series inOrder = RunOne({"--ref", QString::fromStdString(orderedCode)});
    ASSERT_EQ(inOrder.questions.size(), 12u);
    EXPECT_EQ(Sorted(mixed.questions), Sorted(inOrder.questions));
    // Numbers follow the place in the shuffled series, not the place a question had before the
    // mix.
    for (std::size_t i = 0; i < mixed.questions.size(); ++i)
        EXPECT_EQ(mixed.questions[i].number, static_cast<int>(i) + 1);
    // A fixed code, so that the mix is known: the same questions as in
    // order, the kinds no longer one block after the other.
    const Series fixed = RunOne({"--ref", "QFP1S6NPS6_M070319"});
    const Series fixedInOrder = RunOne({"--ref", "QFP1S6NPS6_O070319"});
    EXPECT_EQ(Sorted(fixed.questions), Sorted(fixedInOrder.questions));
    std::string kinds;
    // The code holds two kinds, six questions of each, so one letter per question gives a string
    // of twelve that shows the order of the kinds.
    for (const Question& q : fixed.questions)
        kinds += q.kind == "puiss1" ? 'P' : 'N';
    EXPECT_NE(kinds, "PPPPPPNNNNNN");
}

TEST(FlashCli, PanelsGiveSeriesOfTheSameKindsAndLevels) {
    const std::vector<Series> panels =
        RunFlash({"--section", "puiss1:1:3", "--section", "decomp:3:2", "--panels", "4"});
    ASSERT_EQ(panels.size(), 4u);
    std::set<std::string> codes;
    for (const Series& series : panels) {
        codes.insert(series.code);
        ASSERT_EQ(series.questions.size(), 5u) << series.code;
        for (std::size_t i = 0; i < 5; ++i) {
            // Within a panel the sections stay in the order given: places 0 to 2 are the three
            // puiss1 questions of level 1, places 3 and 4 the two decomp questions of level 3.
            EXPECT_EQ(series.questions[i].kind, i < 3 ? "puiss1" : "decomp");
            EXPECT_EQ(series.questions[i].level, i < 3 ? 1 : 3);
        }
    }
    // A set drops repeats, so a size of 4 means that no two panels share a code.
    EXPECT_EQ(codes.size(), 4u);
    // A sheet's code gives its own series first, then other sheets'.
    const std::vector<Series> sheets = RunFlash({"--ref", "P1F2_070319", "--panels", "2"});
    ASSERT_EQ(sheets.size(), 2u);
    // With no --questions given, the series takes ten from the sheet.
    EXPECT_EQ(sheets[0].code, "QF10L20_P1F2_070319");
    EXPECT_NE(sheets[1].code, sheets[0].code);
    // "QF10L20_P1F2_" is 13 characters long: the second panel keeps the count, kind and level of
    // the first, and differs in what follows.
    EXPECT_EQ(sheets[1].code.substr(0, 13), "QF10L20_P1F2_");
}

TEST(FlashCli, BadArgumentsAreRefusedWithOneLine) {
    // One section more than the limit of 8, with a single question in each, so the total of 9
    // stays far below 60 and the number of sections is what gets refused.
    QStringList nine;
    for (int i = 0; i < 9; ++i)
        nine << "--section"
             << "puiss2:2:1";
    // Accepted by itself, so in the cases built on it the refusal comes from what is added.
    const QStringList p1 = {"--section", "puiss1"};
    struct Case {
        QStringList args;
        const char* named; // what the message must name
    };
    // Several cases sit one step past a limit: 41 questions in a section, 40 + 21 = 61 in a
    // series, 121 seconds. In the 61 case both sections are within their own limit of 40, so the
    // total alone is at fault. The second field is a part of the message, not the whole of it.
    const Case cases[] = {
        {{}, "--section missing"},
        {{"--section", "frob"}, "unknown KIND 'frob' in 'frob'"},
        {{"--section", "table"}, "table of primes has no questions"},
        {{"--section", "puiss1:4"}, "LEVEL of 'puiss1:4': expected 1 to 3, got '4'"},
        {{"--section", "puiss1:2:41"}, "COUNT of 'puiss1:2:41': expected 1 to 40, got '41'"},
        {{"--section", "puiss1:2:0"}, "COUNT of 'puiss1:2:0'"},
        {{"--section", "puiss1:2:5:1"}, "expected KIND[:LEVEL[:COUNT]], got 'puiss1:2:5:1'"},
        {nine, "at most 8 sections, got 9"},
        {{"--section", "puiss1:2:40", "--section", "regles:2:21"},
         "at most 60 questions in a series, got 61"},
        {p1 + QStringList{"--seconds", "3"}, "--seconds: expected a whole number from 5 to 120"},
        {p1 + QStringList{"--seconds", "121"}, "got '121'"},
        {p1 + QStringList{"--panels", "3"}, "--panels: expected 1, 2 or 4, got '3'"},
        {p1 + QStringList{"--questions", "5"}, "--questions: only with the --ref"},
        {p1 + QStringList{"--notation", "french"}, "--notation: expected fr or point"},
        {p1 + QStringList{"--format", "rtf"}, "--format: expected json or pdf, got 'rtf'"},
        {p1 + QStringList{"--slips", "3"}, "--slips: only with --format pdf"},
        {p1 + QStringList{"--out", "x"}, "--out: only with --format pdf"},
        {p1 + QStringList{"--format", "pdf", "--seconds", "30"},
         "--seconds: only with --format json"},
        {p1 + QStringList{"--format", "pdf", "--slips", "0"}, "--slips: expected a whole number"},
        {p1 + QStringList{"--ref", "P1F2_070319"}, "--ref: not with --section"},
        {p1 + QStringList{"--frob"}, "unknown option '--frob'"},
        {{"puiss1"}, "unexpected argument 'puiss1'"},
        {{"--ref", "hello"}, "expected a series' code"},
        {{"--ref", "TNP_500"}, "TNP_500 is a code of the table of primes"},
        {{"--ref", "P1F99x1_S070319"}, "section 1"},
        {{"--ref", "P1F2_070319", "--questions", "61"},
         "--questions: expected a whole number from 1 to 60"},
        {{"--ref", "QF10_P1F2_070319", "--questions", "5"}, "--questions: not with a series' code"},
        {{"--ref", "QF10_P1F2_070319", "--rows", "20"}, "--rows: not with a series' code"},
        {{"--ref", "P1F2_070319", "--rows", "41"}, "--rows: expected a whole number from 1 to 40"},
        {{"--ref", "P1F4x1_S070319", "--rows", "4"}, "--rows: only with the --ref of a sheet"},
        {p1 + QStringList{"--rows", "4"}, "--rows: only with the --ref of a sheet"},
        {{"--ref", "QF10_P1F2_070319", "--panels", "2"}, "--panels: not with a series' code"},
        {{"--ref", "QF10_P1F2_070319", "--shuffle"}, "--ref: not with --shuffle"},
        {{"--ref", "QF99_P1F2_070319"},
         "asks for 99 questions of P1F2_070319; a series has 1 to 60"},
        {{"--ref", "qf10 p1f2 0703"}, "'p1f2 0703' is no sheet's or test's code"},
        {{"--ref", "QF10_P1F99x1_S070319"}, "section 1: 99 questions"},
        {{"--ref", "QFP1F5ZZF5_O070319"}, "section 2: no kind is written 'ZZ'"},
        {{"--ref", "qfp1x5_m070319"}, "section 1: the level is"},
        {{"--ref", "QFP1F5PNF41_O070319"}, "section 2: 41 questions"},
        {{"--ref", "QFP1F40PNF40_O070319"}, "at most 60 questions in a series, got 80"},
        {{"--ref", "QFP1F5_X070319"}, "expected a series' code"},
    };
    for (const Case& c : cases) {
        const CliResult r = RunCli(QStringList{"flash"} + c.args);
        const QString args = c.args.join(' ');
        // Status 2 stands for a bad argument; a file or folder that cannot be written gives 1.
        EXPECT_EQ(r.status, 2) << args.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << args.toStdString();
        const QStringList err = Lines(r.err);
        // An ASSERT, since err[0] is read next; when it fails, the cases after this one are not
        // run.
        ASSERT_EQ(err.size(), 1) << args.toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(err[0].startsWith("vexalor-cli: flash: ")) << err[0].toStdString();
        EXPECT_TRUE(err[0].contains(QString::fromUtf8(c.named)))
            << args.toStdString() << ": " << err[0].toStdString();
    }
}

TEST(FlashCli, PdfWritesTheSlipsAndTheirCorrection) {
    QTemporaryDir tmp;
    const QString code = "QF8_P1F2_070319";
    const CliResult r =
        RunCli({"flash", "--ref", code, "--format", "pdf", "--slips", "3", "--out", tmp.path()});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The slips come first and their correction second, in the order the run must print them.
    const QStringList paths = {QDir(tmp.path()).filePath(code + ".pdf"),
                               QDir(tmp.path()).filePath(code + "_Cor.pdf")};
    EXPECT_EQ(Lines(r.out), paths);
    const QString slips = PdfPages(paths[0]).join('\n');
    // The code is printed once on each slip, so three slips give three matches; the pages are
    // joined first, so it does not matter how the slips are spread over them.
    EXPECT_EQ(slips.count(code), 3) << slips.toStdString();
    for (int n = 1; n <= 8; ++n)
        EXPECT_TRUE(slips.contains(QString::number(n))) << n;
    const QString correction = PdfPages(paths[1]).join('\n');
    EXPECT_TRUE(correction.contains(code));
    // This code has no L part, unlike QF12L20 above, and its answers are looked for in a sheet
    // with the greatest number of rows instead of the usual one.
    for (const Question& q : SheetQuestions("P1F2_070319", 8, vx::kQuestionsRange.max))
        EXPECT_TRUE(correction.contains(QString::fromStdString(q.item.a))) << q.item.a;

    // Without --out, in the working folder, named as a sheet's files are.
    const QString here = tmp.filePath("here");
    ASSERT_TRUE(QDir().mkpath(here));
    const CliResult plain = RunCli({"flash", "--ref", code, "--format", "pdf"}, {}, here);
    ASSERT_EQ(plain.status, 0) << plain.err.toStdString();
    // Without --out the paths are printed as bare names, relative to the working folder.
    EXPECT_EQ(Lines(plain.out), (QStringList{code + ".pdf", code + "_Cor.pdf"}));
    // The text of the pages is compared, not the bytes of the files. The first run asked for 3
    // slips and this one for no number, so the correction must not depend on it.
    EXPECT_EQ(PdfPages(QDir(here).filePath(code + "_Cor.pdf")), PdfPages(paths[1]));

    // Several panels: the files are named after the first and last codes.
    const QString split = tmp.filePath("split");
    // The folder `split` has not been made beforehand: the run must create it.
    const CliResult panels = RunCli(
        {"flash", "--section", "puiss1:1:3", "--panels", "2", "--format", "pdf", "--out", split});
    ASSERT_EQ(panels.status, 0) << panels.err.toStdString();
    const QStringList written = Lines(panels.out);
    ASSERT_EQ(written.size(), 2);
    // The panels' digits are drawn by the run, so a pattern stands in for the names; the optional
    // "_Cor" lets it match both the slips and the correction.
    const QRegularExpression bundle("/QFP1F3_O[0-9]{6}-QFP1F3_O[0-9]{6}(_Cor)?\\.pdf$");
    for (const QString& path : written) {
        EXPECT_TRUE(bundle.match(path).hasMatch()) << path.toStdString();
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    }
}

TEST(FlashCli, PdfThatCannotBeWrittenSaysWhyAndWritesNothing) {
    QTemporaryDir tmp;
    const QString aFile = tmp.filePath("a-file");
    QFile f(aFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    struct Case {
        QString out;
        int status;
        const char* named;
    };
    // The two statuses differ on purpose: naming an existing file as the folder is a bad argument
    // (2), while a folder that cannot be made is a failed write (1). Making a folder under a plain
    // file fails for root as well, so the second case does not depend on who runs the tests.
    const Case cases[] = {
        {aFile, 2, "exists and is not a folder"},
        {aFile + "/sub", 1, "cannot create the folder"},
    };
    for (const Case& c : cases) {
        const CliResult r =
            RunCli({"flash", "--ref", "QF8_P1F2_070319", "--format", "pdf", "--out", c.out});
        EXPECT_EQ(r.status, c.status) << c.out.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains(c.named)) << r.err.toStdString();
    }
    // Hidden entries are listed too, so a temporary file left behind would fail the test.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"a-file"});
}

} // namespace
