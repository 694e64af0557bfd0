// vexalor-cli sheet: reproducible sheets from a code, JSON lines, RTF and
// OpenDocument files, and bad arguments refused before anything is written.
#include "markup/markup.h"
#include "output/markupdocument.h"
#include "output/odt.h"
#include "output/rtfwriter.h"
#include "output/sheetlayout.h"
#include "sheets/setting_table.h"
#include "sheets/sheet.h"
#include "tests/support/rtfreader.h"

#include "cli_runner.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

using vx::test_support::CliResult;
using vx::test_support::Lines;
using vx::test_support::ParseLine;
using vx::test_support::ReadFile;

// The sheet of code P10_NB_551204 as the command line makes it, in its
// default French notation.
vx::Sheet P10NbSheet(int questions, const std::string& title = std::string(vx::kDefaultTitle)) {
    // Settings not named here keep the defaults of SheetSettings. Both callers first assert that
    // this sheet's text equals that of a JSON run, so a default that differs from the command
    // line's shows there, before any file is compared.
    vx::SheetSettings settings;
    settings.questions = questions;
    settings.title = title;
    settings.notation = vx::Notation::French;
    return vx::GenerateSheet(vx::Kind::P10Nb, settings, "P10_NB_551204");
}
using vx::test_support::RunCli;

// The first two runs are compared byte for byte, the third only after its JSON is parsed, since
// there the code must change the rows themselves and not just the heading.
TEST(CliSheet, SameCodeSameBytesOtherCodeOtherSheet) {
    const QStringList args = {"sheet",       "puiss2", "--ref",    "123456",
                              "--questions", "12",     "--format", "json"};
    const CliResult a = RunCli(args);
    const CliResult b = RunCli(args);
    ASSERT_EQ(a.status, 0) << a.err.toStdString();
    EXPECT_EQ(a.out, b.out);
    EXPECT_TRUE(a.err.isEmpty());

    // Index 3 is the value that follows "--ref" in args; putting another argument in front of it
    // would make this replace the wrong word.
    QStringList other = args;
    other[3] = "123457";
    const CliResult c = RunCli(other);
    ASSERT_EQ(c.status, 0);
    const QJsonObject x = ParseLine(Lines(a.out).value(0));
    const QJsonObject y = ParseLine(Lines(c.out).value(0));
    EXPECT_EQ(x["ref"].toString(), "P2_123456");
    EXPECT_EQ(y["ref"].toString(), "P2_123457");
    // The heading prints the code, so two whole corrections would differ even with equal
    // exercises. Cutting the text at "1°)" leaves only the numbered rows to compare.
    const auto rows = [](const QJsonObject& o) {
        const QString q = o["correction"].toString();
        return q.mid(q.indexOf("1°)"));
    };
    EXPECT_NE(rows(x), rows(y));
}

TEST(CliSheet, JsonLineOfFortyDecompositions) {
    const CliResult r =
        RunCli({"sheet", "decomp", "--ref", "240117", "--questions", "40", "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty());
    const QStringList lines = Lines(r.out);
    // One sheet makes one JSON line, whatever its number of questions.
    ASSERT_EQ(lines.size(), 1);
    const QJsonObject o = ParseLine(lines[0]);
    // QJsonObject::keys() gives the keys sorted, so the expected list is in alphabetical order and
    // not in that of the output. A key added to the format must be added here at its sorted place.
    EXPECT_EQ(o.keys(), (QStringList{"correction", "items", "kind", "level", "question", "ref"}));
    EXPECT_EQ(o["kind"].toString(), "decomp");
    EXPECT_EQ(o["ref"].toString(), "Decomp_240117");
    // No level is given on the command line, so this is the default one.
    EXPECT_EQ(o["level"].toInt(), 2);
    // The items as data: forty rows of two, each number and its decomposition.
    const QJsonArray items = o["items"].toArray();
    ASSERT_EQ(items.size(), 40);
    for (const QJsonValue row : items)
        EXPECT_EQ(row.toArray().size(), 2);
    // An item is an object, not bare text; the "q" of the first one must stand in the correction
    // exactly as it does in the data, which ties the items to the printed markup.
    const QJsonObject first = items[0].toArray()[0].toObject();
    EXPECT_EQ(first.keys(), (QStringList{"a", "q"}));
    EXPECT_TRUE(o["correction"].toString().contains(first["q"].toString()));
    const QString correction = o["correction"].toString();
    EXPECT_TRUE(correction.contains(" - Corrigé - "));
    // Forty rows, each with its two answers highlighted.
    QStringList rows = correction.split("<br>-");
    // The separator stands between rows, so 39 separators give 40 pieces. The first piece also
    // holds the heading, which is why the number is looked for anywhere in a piece below and not
    // at its start.
    ASSERT_EQ(rows.size(), 40);
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_TRUE(rows[i].contains(QString::number(i + 1) + "°) ")) << i;
        // The blank after the tag is part of what is counted: a highlight that starts straight on
        // a character would not count towards the two.
        EXPECT_EQ(rows[i].count("<cf=jaune> "), 2) << rows[i].toStdString();
    }
}

// Codes drawn from the clock: a failure names them, so that the sheet at
// fault can be made again with --ref.
TEST(CliSheet, CountGivesDistinctCodes) {
    // Without --ref the codes are drawn by the program. One question a sheet keeps the thirty
    // sheets short, as only their codes matter here.
    const CliResult r =
        RunCli({"sheet", "nbp10", "--count", "30", "--questions", "1", "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 30);
    QStringList refs;
    for (const QString& line : lines)
        refs << ParseLine(line)["ref"].toString();
    SCOPED_TRACE("codes drawn: " + refs.join(' ').toStdString());
    // The drawn codes here have "S2" before the underscore, while typed digits give a plain
    // prefix, as in NB_P10_000042. The six digits keep their leading zeros.
    for (const QString& ref : refs)
        EXPECT_TRUE(QRegularExpression("^NB_P10S2_[0-9]{6}$").match(ref).hasMatch())
            << ref.toStdString();
    // A set drops duplicates, so a code drawn twice in one run would bring the size below 30.
    EXPECT_EQ(QSet<QString>(refs.begin(), refs.end()).size(), 30);
}

// The RTF files hold the sheet as the window's panes hold it and save it:
// the markup read into a document and written by the pane's writer, with
// its A4 page.
TEST(CliSheet, RtfFilesAreTheSheetAsTheWindowSavesIt) {
    QTemporaryDir tmp;
    const QString out = tmp.filePath("made/here"); // created when missing
    const CliResult r = RunCli({"sheet", "p10nb", "--ref", "551204", "--questions", "5", "--title",
                                "Classe 4B", "--out", out});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QString q = QDir(out).filePath("P10_NB_551204.rtf");
    const QString c = QDir(out).filePath("P10_NB_551204_Cor.rtf");
    // The command prints the paths it wrote, the question file before the correction. Both
    // expected paths are cleaned because the printed ones have no redundant parts.
    EXPECT_EQ(Lines(r.out), (QStringList{QDir::cleanPath(q), QDir::cleanPath(c)}));
    // Hidden files are listed too, so that a temporary file left beside the two sheets would fail
    // the test.
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"P10_NB_551204.rtf", "P10_NB_551204_Cor.rtf"}));

    // The same sheet is asked for as JSON and checked against the one made in this process before
    // the files are compared. When those agree, a difference in the files comes from the document
    // or its writer and not from the exercises.
    const CliResult json = RunCli({"sheet", "p10nb", "--ref", "551204", "--questions", "5",
                                   "--title", "Classe 4B", "--format", "json"});
    const QJsonObject o = ParseLine(Lines(json.out).value(0));
    const vx::Sheet sheet = P10NbSheet(5, "Classe 4B");
    ASSERT_EQ(o["question"].toString().toStdString(), sheet.question);
    ASSERT_EQ(o["correction"].toString().toStdString(), sheet.correction);
    EXPECT_EQ(ReadFile(q), vx::WriteRtf(*vx::SheetDocument(sheet, vx::Side::Question)));
    EXPECT_EQ(ReadFile(c), vx::WriteRtf(*vx::SheetDocument(sheet, vx::Side::Correction)));
    // RTF measures in twips, 1440 to the inch: 210 mm is 8.268 inches or 11906 twips, and 297 mm
    // is 11.693 inches or 16838.
    EXPECT_TRUE(ReadFile(q).contains("\\paperw11906\\paperh16838"));
    EXPECT_FALSE(ReadFile(c).contains("\\highlight0"));
}

// The .odt files hold the pane's document of each side as RenderOdt writes
// it, in the print asked for.
TEST(CliSheet, OdtFilesAreTheSheetAsTheDocumentWriterMakesThem) {
    // Both prints go through the same checks, with the same file names; only the --large switch
    // and the matching style.large differ.
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "large" : "normal");
        QTemporaryDir tmp;
        QStringList args = {"sheet", "p10nb",    "--ref", "551204", "--questions",
                            "5",     "--format", "odt",   "--out",  tmp.path()};
        if (large)
            args << "--large";
        const CliResult r = RunCli(args);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const QString q = tmp.filePath("P10_NB_551204.odt");
        const QString c = tmp.filePath("P10_NB_551204_Cor.odt");
        EXPECT_EQ(Lines(r.out), (QStringList{q, c}));
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{"P10_NB_551204.odt", "P10_NB_551204_Cor.odt"}));

        const CliResult json =
            RunCli({"sheet", "p10nb", "--ref", "551204", "--questions", "5", "--format", "json"});
        const QJsonObject o = ParseLine(Lines(json.out).value(0));
        // No title is passed to the command here, so the helper's default title has to be the
        // command's own default.
        const vx::Sheet sheet = P10NbSheet(5);
        ASSERT_EQ(o["question"].toString().toStdString(), sheet.question);
        vx::SheetStyle style;
        style.large = large;
        for (const auto& [path, side] :
             {std::pair{q, vx::Side::Question}, std::pair{c, vx::Side::Correction}}) {
            // The expected file is made again in this process and compared byte for byte, so
            // RenderOdt must give equal bytes for equal documents. Anything that varies between
            // runs, such as the time of writing, would break this.
            QByteArray expected;
            ASSERT_TRUE(vx::RenderOdt(*vx::SheetDocument(sheet, side, style), &expected));
            EXPECT_EQ(ReadFile(path), expected) << path.toStdString();
        }
    }
}

TEST(CliSheet, TableWritesOnlyItsQuestionSheet) {
    QTemporaryDir tmp;
    // There is no --out: the third argument of RunCli is the directory the command runs in, and
    // the sheet is written there. That is also why the printed path below is the bare file name.
    const CliResult r = RunCli({"sheet", "table", "--bound", "10"}, {}, tmp.path());
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(Lines(r.out), QStringList{"TNP_10.rtf"});
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"TNP_10.rtf"});
    // With a bound of 10 the table ends in the primes 2, 3, 5 and 7, each after five empty groups.
    // The last brace closes the RTF document, so nothing may follow the 7.
    EXPECT_TRUE(
        ReadFile(tmp.filePath("TNP_10.rtf"))
            .endsWith(" {} {} {} {} {} 2 {} {} {} {} {} 3 {} {} {} {} {} 5 {} {} {} {} {} 7}"))
        << ReadFile(tmp.filePath("TNP_10.rtf")).right(80).toStdString();

    // The table has no correction side: no _Cor file above, and an empty text in the JSON. Its
    // code is made from the bound, 10, instead of six drawn digits.
    const CliResult json = RunCli({"sheet", "table", "--bound", "10", "--format", "json"});
    const QJsonObject o = ParseLine(Lines(json.out).value(0));
    EXPECT_EQ(o["ref"].toString(), "TNP_10");
    EXPECT_EQ(o["correction"].toString(), "");
}

TEST(CliSheet, HelpListsTheOptions) {
    const CliResult r = RunCli({"sheet", "--help"});
    EXPECT_EQ(r.status, 0);
    // The words are looked for anywhere in the help, in no order: options, formats, code prefixes,
    // and an example of a code typed with a blank, "P1 070319".
    for (const char* option :
         {"--questions", "--spacing", "--separator", "--bound",  "--title",      "--instruction",
          "--ref",       "--count",   "--format",    "--bundle", "--out",        "--notation",
          "json",        "rtf",       "pdf",         "txt",      "Windows-1252", "P1_",
          "odt",         "Decomp_",   "TNP_",        "--duplex", "--large",      "P1 070319"})
        EXPECT_TRUE(r.out.contains(option)) << option;
    EXPECT_TRUE(r.out.contains("6,06 × 10^6, the default")) << r.out.toStdString();
}

// The rules of calculation print an instruction of their own unless one is
// given; the other kinds keep "Calculer". Their codes name them as printed,
// with their level, and the help lists them.
TEST(CliSheet, ReglesHaveTheirOwnInstructionCodesAndHelp) {
    // The breaks on both sides pin the instruction to a line of its own; a match on the words
    // alone would also accept them inside a longer line.
    const QString own = QStringLiteral("<br><br>Écrire sous la forme d'une seule puissance<br>");
    const QStringList common = {"--questions", "3", "--format", "json"};
    const QJsonObject o = ParseLine(
        Lines(RunCli(QStringList{"sheet", "regles", "--ref", "070319"} + common).out).value(0));
    EXPECT_EQ(o["kind"].toString(), "regles");
    EXPECT_EQ(o["ref"].toString(), "R_070319");
    EXPECT_EQ(o["level"].toInt(), 2);
    EXPECT_TRUE(o["question"].toString().contains(own)) << o["question"].toString().toStdString();
    EXPECT_TRUE(o["correction"].toString().contains(own));
    const QJsonArray items = o["items"].toArray();
    ASSERT_EQ(items.size(), 3);
    // A row of this kind holds three items, where one of decomp holds two.
    for (const QJsonValue row : items)
        EXPECT_EQ(row.toArray().size(), 3);

    const QJsonObject given =
        ParseLine(Lines(RunCli(QStringList{"sheet", "regles", "--ref", "070319", "--instruction",
                                           "Simplifier"} +
                               common)
                            .out)
                      .value(0));
    // The given instruction must replace the kind's own and not be added to it, hence the check
    // that "Écrire" is gone.
    EXPECT_TRUE(given["question"].toString().contains("<br><br>Simplifier<br>"));
    EXPECT_FALSE(given["question"].toString().contains(QStringLiteral("Écrire")));
    // The same six digits under another kind show that the special instruction belongs to regles
    // and not to the code.
    const QJsonObject other = ParseLine(
        Lines(RunCli(QStringList{"sheet", "puiss2", "--ref", "070319"} + common).out).value(0));
    EXPECT_TRUE(other["question"].toString().contains("<br><br>Calculer<br>"));

    // No kind is named, so it comes from the prefix alone. The lower case and the hyphen of
    // "ra-070319" come out as RA_070319, and this prefix gives level 3 where R_ gave level 2.
    const QJsonObject deep =
        ParseLine(Lines(RunCli(QStringList{"sheet", "--ref", "ra-070319"} + common).out).value(0));
    EXPECT_EQ(deep["ref"].toString(), "RA_070319");
    EXPECT_EQ(deep["level"].toInt(), 3);

    const CliResult help = RunCli({"sheet", "--help"});
    for (const char* text : {"regles", "(R_ and six digits)",
                             "for regles \"Écrire sous la forme d'une seule puissance\""})
        EXPECT_TRUE(help.out.contains(text)) << text;
}

// Every whole-number setting of the table takes the ends of its range and
// refuses a step beyond either, naming its option; a switch given by name
// takes its two names alone. (A level the core does not draw yet for a kind
// fails as the sheet is made, not as a bad argument.)
TEST(CliSheet, EverySettingTakesItsRangeFromTheTable) {
    // The loop reads the settings from the table itself, so a whole-number setting added there is
    // tested without a change here.
    for (const vx::SheetSettingInfo& info : vx::SheetSettingTable()) {
        // The table holds the names without their dashes. The length is passed along with the
        // data, since the view need not end in a null byte.
        const QString option =
            QStringLiteral("--") + QString::fromUtf8(info.option.data(), info.option.size());
        SCOPED_TRACE(option.toStdString());
        const auto run = [&option](const QString& value) {
            return RunCli({"sheet", "puiss1", "--format", "json", option, value});
        };
        if (info.type == vx::SettingType::Whole) {
            // Status 2 stands for a refused argument. The check is "not 2" instead of "0" because
            // a level inside the range may still fail later, with another status. For a range of 1
            // to 40 the values tried are 1 and 40 here, then 0 and 41 below.
            for (const int value : {info.range.min, info.range.max})
                EXPECT_NE(run(QString::number(value)).status, 2) << value;
            for (const int value : {info.range.min - 1, info.range.max + 1}) {
                const CliResult r = run(QString::number(value));
                EXPECT_EQ(r.status, 2) << value;
                // The colon after the name makes sure the message names this option and not a
                // longer one that starts alike.
                EXPECT_TRUE(r.err.contains((option + QLatin1Char(':')).toUtf8()))
                    << r.err.toStdString();
            }
        } else if (info.type == vx::SettingType::Switch && !info.valueName.empty()) {
            // Only switches that take a named value come here; one with an empty valueName takes
            // no argument and is passed over. Their names must succeed outright, with status 0.
            for (const std::string_view name : info.choices)
                EXPECT_EQ(run(QString::fromUtf8(name.data(), name.size())).status, 0) << name;
            // This word must stay outside the choices of every such switch, or the refusal
            // expected here would no longer hold.
            EXPECT_EQ(run(QStringLiteral("oui")).status, 2);
        }
    }
}

TEST(CliSheet, BadArgumentsAreRefusedBeforeAnythingIsWritten) {
    QTemporaryDir tmp;
    // An existing plain file, used below as an --out that cannot be a directory. It lies outside
    // the working directory, which has to stay empty.
    const QString aFile = tmp.filePath("a-file");
    {
        QFile f(aFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString work = tmp.filePath("work");
    ASSERT_TRUE(QDir().mkpath(work));

    struct Case {
        QStringList args;
        const char* named; // what the message must name
    };
    // The arguments follow "sheet". Many values lie one step outside a range: 41 questions, 501
    // sheets, a bound of 9 or 10000. The twenty nines overflow 64 bits and must be refused, not
    // wrapped. Non-ASCII digits do not count as digits, format names keep their letter case, and a
    // code contradicts a kind, a bound or a count that does not fit it.
    const Case cases[] = {
        {{}, "KIND"},
        {{"frob"}, "frob"},
        {{"puiss1", "puiss2"}, "puiss2"},
        {{"puiss1", "--bogus"}, "--bogus"},
        {{"puiss1", "--questions"}, "--questions"},
        {{"puiss1", "--questions", "0"}, "--questions"},
        {{"puiss1", "--questions", "41"}, "--questions"},
        {{"puiss1", "--questions", "abc"}, "--questions"},
        {{"puiss1", "--questions", "99999999999999999999"}, "--questions"},
        {{"puiss1", "--spacing", "-1"}, "--spacing"},
        {{"puiss1", "--spacing", "6"}, "--spacing"},
        {{"puiss1", "--separator", "201"}, "--separator"},
        {{"table", "--bound", "9"}, "--bound"},
        {{"table", "--bound", "10000"}, "--bound"},
        {{"puiss1", "--count", "0"}, "--count"},
        {{"puiss1", "--count", "501"}, "--count"},
        {{"table", "--count", "2"}, "--count"},
        {{"puiss1", "--ref", "12345"}, "--ref"},
        {{"puiss1", "--ref", "1234567"}, "--ref"},
        {{"puiss1", "--ref", "12a456"}, "--ref"},
        {{"--ref", "P1_070 319"}, "--ref"},
        {{"--ref", "TNP_5"}, "10 to 9999"},
        {{"table", "--ref", "tnp 10000"}, "10 to 9999"},
        {{"puiss2", "--ref", "P1_123456"}, "puiss1"},
        {{"puiss1", "--ref", "١٢٣٤٥٦"}, "--ref"},
        {{"table", "--ref", "123456"}, "--ref"},
        {{"--ref", "123456"}, "--ref"},
        {{"--ref", "X1_123456"}, "--ref"},
        {{"table", "--ref", "TNP_500", "--bound", "100"}, "--bound"},
        {{"--ref", "P1_123456", "--count", "2"}, "--ref"},
        {{"puiss1", "--notation", "french"}, "--notation"},
        {{"puiss1", "--ref", "123456", "--count", "2"}, "--ref"},
        {{"puiss1", "--format", "docx"}, "--format"},
        {{"puiss1", "--format", "PDF"}, "--format"},
        {{"puiss1", "--bundle"}, "--bundle"},
        {{"puiss1", "--bundle", "--format", "txt"}, "--bundle"},
        {{"puiss1", "--bundle", "--format", "odt"}, "--bundle"},
        {{"puiss1", "--format", "json", "--bundle"}, "--bundle"},
        {{"puiss1", "--duplex"}, "--duplex"},
        {{"puiss1", "--format", "pdf", "--duplex"}, "--duplex"},
        {{"puiss1", "--format", "json", "--large"}, "--large"},
        {{"puiss1", "--format", "pdf", "--out", aFile}, "--out"},
        {{"puiss1", "--format", "json", "--out", "x"}, "--out"},
        {{"puiss1", "--out", aFile}, "--out"},
    };
    for (const Case& c : cases) {
        const QStringList args = QStringList{"sheet"} + c.args;
        SCOPED_TRACE(args.join(' ').toStdString());
        // The command runs inside the empty directory, so a sheet written to the default place
        // would be seen below.
        const CliResult r = RunCli(args, {}, work);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.isEmpty());
        // One newline, and it at the end, means exactly one line of message: no usage text and no
        // second error.
        EXPECT_EQ(r.err.count('\n'), 1);
        EXPECT_TRUE(r.err.endsWith('\n'));
        EXPECT_TRUE(r.err.contains(c.named)) << r.err.toStdString();
        // Directories and hidden entries count as well. Without NoDotAndDotDot the entries "." and
        // ".." would make any directory look filled.
        EXPECT_TRUE(QDir(work).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
    // Checked after the loop: none of the cases that pass this file as --out may have written into
    // it.
    EXPECT_EQ(ReadFile(aFile), QByteArray());
}

// The code as printed on a sheet names the sheet: its kind comes from the
// prefix, whose letter case does not matter, and the same sheet comes out as
// from the kind and the six digits.
TEST(CliSheet, CodeAsPrintedMakesTheSameSheet) {
    const QStringList common = {"--questions", "3", "--format", "json"};
    const CliResult digits = RunCli(QStringList{"sheet", "decomp", "--ref", "976804"} + common);
    ASSERT_EQ(digits.status, 0) << digits.err.toStdString();
    // The prefix and the digits may be joined by an underscore, a blank, a hyphen or nothing, and
    // blanks around the code are dropped. A blank among the digits is not accepted: "P1_070 319"
    // is among the refused arguments above.
    for (const QStringList& args : {QStringList{"sheet", "--ref", "Decomp_976804"},
                                    QStringList{"sheet", "decomp", "--ref", "decomp_976804"},
                                    QStringList{"sheet", "--ref", " DECOMP_976804 "},
                                    QStringList{"sheet", "--ref", "Decomp 976804"},
                                    QStringList{"sheet", "--ref", "decomp-976804"},
                                    QStringList{"sheet", "--ref", "Decomp976804"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliResult r = RunCli(args + common);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        // The whole line is equal, its "ref" included, so the code is printed in its one standard
        // spelling however it was typed.
        EXPECT_EQ(r.out, digits.out);
    }
    // The number in a table's code is its bound and need not have six digits: TNP_500 sets the
    // bound to 500 without --bound.
    const CliResult table = RunCli({"sheet", "--ref", "TNP_500", "--format", "json"});
    ASSERT_EQ(table.status, 0) << table.err.toStdString();
    const QJsonObject o = ParseLine(Lines(table.out).value(0));
    EXPECT_EQ(o["ref"].toString(), "TNP_500");
    EXPECT_TRUE(o["question"].toString().contains(QStringLiteral("jusqu'à 500")));
}

// French notation is the default, as in the window; the point notation is
// asked for, and writes the same items.
TEST(CliSheet, FrenchNotationKeepsTheItems) {
    const QStringList args = {"sheet",       "p10nb", "--ref",    "314159",
                              "--questions", "6",     "--format", "json"};
    const QJsonObject french = ParseLine(Lines(RunCli(args).out).value(0));
    // The code and the number of questions stay the same, so the notation is the only difference
    // between the two sheets.
    const QJsonObject point =
        ParseLine(Lines(RunCli(args + QStringList{"--notation", "point"}).out).value(0));
    EXPECT_EQ(french,
              ParseLine(Lines(RunCli(args + QStringList{"--notation", "fr"}).out).value(0)));
    EXPECT_EQ(french["ref"], point["ref"]);
    // The point sheet is turned into French notation by hand: "6.06 x 10" becomes "6,06 × 10".
    // Only a point between two digits is changed, and only an x between blanks, so other points
    // and letters stay as they are.
    QString converted = point["correction"].toString();
    converted.replace(QStringLiteral(" x "), QStringLiteral(" × "));
    converted.replace(QRegularExpression(QStringLiteral("(\\d)\\.(\\d)")),
                      QStringLiteral("\\1,\\2"));
    EXPECT_EQ(french["correction"].toString(), converted);
    // Shows that the sheet does contain products, without which the comparison would say nothing
    // about the sign.
    EXPECT_TRUE(converted.contains(QStringLiteral("×")));
}

// Large print changes how a sheet looks, never what it says: every file
// format takes it, and holds the same text as without it, but for where the
// lines break and how far the separators reach.
TEST(CliSheet, LargePrintKeepsTheText) {
    const QStringList args = {"sheet", "puiss1", "--ref", "270118", "--questions", "7"};
    // Reduces a file to the text that both prints must share. An RTF file is read back into a
    // document first, so that its font sizes and other control words drop out; a text file is
    // taken as it is.
    const auto textOf = [](const QString& path) {
        const QByteArray bytes = ReadFile(path);
        QString text;
        if (!path.endsWith(".rtf")) {
            text = QString::fromLatin1(bytes);
        } else {
            QTextDocument doc;
            vx::ReadRtf(bytes, &doc);
            text = doc.toPlainText();
        }
        // A run of hyphens becomes one hyphen and a run of blanks one blank, so "a ---- b" and "a
        // -- b" compare equal. The no-break space and the line separator are listed because \s
        // matches only ASCII blanks by default.
        static const QRegularExpression hyphens("-+"), blanks("[\\s\\x{a0}\\x{2028}]+");
        return text.replace(hyphens, "-").replace(blanks, " ");
    };
    for (const char* format : {"rtf", "txt"}) {
        SCOPED_TRACE(format);
        QTemporaryDir normal, large;
        // The list ends with "--out", so the first argument added to it has to be the directory;
        // --large can only come after that.
        const QStringList common = args + QStringList{"--format", format, "--out"};
        ASSERT_EQ(RunCli(common + QStringList{normal.path()}).status, 0);
        const CliResult r = RunCli(common + QStringList{large.path(), "--large"});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        // The names must match before the texts are compared, as the loop below looks up the names
        // of the normal print in the large one's directory.
        EXPECT_EQ(QDir(large.path()).entryList(QDir::Files),
                  QDir(normal.path()).entryList(QDir::Files));
        for (const QString& name : QDir(normal.path()).entryList(QDir::Files))
            EXPECT_EQ(textOf(large.filePath(name)), textOf(normal.filePath(name)))
                << name.toStdString();
    }
}

TEST(CliSheet, TitleAndInstructionPrintAsTyped) {
    QTemporaryDir tmp;
    const CliResult r = RunCli({"sheet", "puiss2", "--ref", "123456", "--questions", "1",
                                "--format", "txt", "--title", "4eB Interro (durée < 10 min)",
                                "--instruction", "a <b>\tc", "--out", tmp.path()});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The file is in Windows-1252, which writes the "é" of the title as Latin-1 does, so reading
    // it as Latin-1 is enough here.
    const QString text = QString::fromLatin1(ReadFile(tmp.filePath("P2_123456.txt")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("4eB Interro (durée < 10 min)")))
        << text.toStdString();
    // What looks like a tag in the instruction must come out as typed characters, and its tab must
    // stay a tab; the line ends around it show that it fills a whole line.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\na <b>\tc\r\n"))) << text.toStdString();
}

// Progress goes to a terminal only: piped, a long run says nothing.
TEST(CliSheet, NoProgressWhenNotATerminal) {
    // Forty sheets of forty questions in one bundle make a run long enough to have progress to
    // report, while the test reads the error output through RunCli and not on a terminal.
    QTemporaryDir tmp;
    const CliResult r = RunCli({"sheet", "nbp10", "--count", "40", "--questions", "40", "--bundle",
                                "--format", "pdf", "--out", tmp.path()});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("laid out")) << r.err.toStdString();
    // However many sheets it holds, a bundle is two files, the questions and the corrections.
    EXPECT_EQ(Lines(r.out).size(), 2);
}

} // namespace
