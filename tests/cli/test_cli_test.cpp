// vexalor-cli test: graded tests of several sections as JSON lines, RTF and
// PDF files; every answer right by the tests' own arithmetic, every version
// made again from its code, class lists, and bad arguments refused before
// anything is written. Codes are drawn from the clock: the checks are of
// properties, and a failure names the code at fault.
#include "output/markupdocument.h"
#include "output/rtfwriter.h"
#include "output/sheetlayout.h"
#include "sheets/classlist.h"
#include "sheets/evaluation.h"
#include "sheets/quiz.h"
#include "tests/core/item_checks.h"
#include "tests/support/ci_skip.h"
#include "tests/support/class_list_files.h"

#include "cli_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using vx::test_support::CliResult;
using vx::test_support::Lines;
using vx::test_support::ParseLine;
using vx::test_support::PdfPages;
using vx::test_support::ReadFile;
using vx::test_support::RunCli;

// The assertion returns from this helper alone, so a test goes on after a file that could not be
// opened, with the failure already recorded. ASSERT_TRUE also needs the function to return void.
// The file is flushed and closed when f goes out of scope, so its bytes are on disk before the
// program under test starts.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives bare names, not paths. Hidden entries and folders count too, so a temporary file left
// behind under a dotted name would show up, and sorting by name lets two listings be compared with
// ==.
QStringList FilesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(CliTest, BadArgumentsAreRefusedBeforeAnythingIsWritten) {
    QTemporaryDir tmp;
    const QString work = tmp.filePath("work");
    ASSERT_TRUE(QDir().mkpath(work));
    const QString aFile = tmp.filePath("a-file");
    WriteFile(aFile, "");
    const QString good = tmp.filePath("good.txt");
    WriteFile(good, "Ana\nBob\n");
    const QString binary = tmp.filePath("list.xlsx");
    WriteFile(binary, QByteArray("PK\x03\x04\x00\x00 binary", 14));
    // UTF-8 on line 1, Windows-1252 on line 2: two codes in one file.
    const QString mixed = tmp.filePath("mixed.txt");
    WriteFile(mixed, "Zo\xC3\xA9\nZo\xEB\n");
    const QString surrogate = tmp.filePath("surrogate.txt");
    WriteFile(surrogate, "Ana\nBob\nZo\xED\xA0\x80\n");
    // A pipe another user left in a class share: opened, it would wait for
    // a writer for ever.
    const QString fifo = tmp.filePath("fifo.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString blank = tmp.filePath("blank.txt");
    WriteFile(blank, "\n  \r\n\t\n");
    QByteArray many;
    for (int i = 0; i <= vx::kMaxNames; ++i)
        many += "Pupil " + QByteArray::number(i) + "\n";
    const QString tooMany = tmp.filePath("many.txt");
    WriteFile(tooMany, many);
    const QString longLine = tmp.filePath("long.txt");
    WriteFile(longLine, "Ana\n" + QByteArray(vx::kMaxNameLength + 1, 'x') + "\n");
    const QString folder = tmp.filePath("folder");
    ASSERT_TRUE(QDir().mkpath(folder));

    struct Case {
        QStringList args;
        const char* named; // what the message must name
    };
    const QStringList p1 = {"--section", "puiss1"};
    QStringList nine;
    for (int i = 0; i < 9; ++i)
        nine << "--section"
             << "puiss2";
    const QString ref = "P1S5x1_070319";
    QStringList eightEqual;
    for (int i = 0; i < 8; ++i)
        eightEqual << "--section"
                   << "puiss1:2:1:1";
    const Case cases[] = {
        {{}, "--section"},
        {{"--section", "frob"}, "frob"},
        {{"--section", "table"}, "table of primes"},
        {{"--section", "Puiss1"}, "Puiss1"},
        {{"--section", "puiss1:0"}, "LEVEL"},
        {{"--section", "puiss1:4"}, "LEVEL"},
        {{"--section", "puiss1:x"}, "LEVEL"},
        {{"--section", "puiss1:2:0"}, "QUESTIONS"},
        // At most 40 rows of the kind's width: 160 powers, 80 decompositions.
        {{"--section", "puiss1:2:161"}, "QUESTIONS"},
        {{"--section", "decomp:2:41"}, "QUESTIONS of 'decomp:2:41': expected 1 to 40"},
        {{"--section", "puiss1:2:5:0"}, "POINTS"},
        {{"--section", "puiss1:2:5:1.3"}, "POINTS"},
        {{"--section", "puiss1:2:5:0,1"}, "POINTS"},
        {{"--section", "puiss1:2:5:10.25"}, "POINTS"},
        {{"--section", "puiss1:2:5:-1"}, "POINTS"},
        {{"--section", "puiss1:2:5:1.5.0"}, "POINTS"},
        {{"--section", "puiss1:2:5:1:2"}, "--section"},
        {nine, "at most 8"},
        {p1 + QStringList{"--count", "0"}, "--count"},
        {p1 + QStringList{"--count", "501"}, "--count"},
        {p1 + QStringList{"--scale", "0"}, "--scale"},
        {p1 + QStringList{"--scale", "101"}, "--scale"},
        {p1 + QStringList{"--scale", "2.5"}, "--scale"},
        {p1 + QStringList{"--calculator", "oui"}, "--calculator"},
        {p1 + QStringList{"--notation", "french"}, "--notation"},
        {p1 + QStringList{"--format", "docx"}, "--format"},
        {p1 + QStringList{"--format", "txt"}, "--format"},
        {p1 + QStringList{"--format", "json", "--duplex"}, "--duplex"},
        {p1 + QStringList{"--format", "rtf", "--duplex"}, "--duplex"},
        {p1 + QStringList{"--format", "json", "--large"}, "--large"},
        {p1 + QStringList{"--format", "json", "--out", "x"}, "--out"},
        {p1 + QStringList{"--out", aFile}, "--out"},
        {p1 + QStringList{"--instruction", "2:Simplifier"}, "--instruction"},
        {p1 + QStringList{"--instruction", "Simplifier"}, "--instruction"},
        {p1 + QStringList{"--bogus"}, "--bogus"},
        {p1 + QStringList{"puiss2"}, "puiss2"},
        {{"--ref", "P1_070319"}, "sheet"},
        {{"--ref", "P1S5x1"}, "--ref"},
        {{"--ref", "P1S5x1_07031"}, "--ref"},
        {{"--ref", "P1S5x1_0703199"}, "--ref"},
        {{"--ref", "X1S5x1_070319"}, "--ref"},
        {{"--ref", "P1S5x1.3_070319"}, "--ref"},
        {{"--ref", "P1S41x1_070319"}, "--ref"},
        // A code with one part wrong says which.
        {{"--ref", "P1S4x1RS99x1_070319"},
         "--ref: 'P1S4x1RS99x1_070319': section 2: 99 questions, 1 to 40"},
        {{"--ref", QString("P1S1x1").repeated(9) + "_070319"}, "at most 8 sections"},
        {{"--ref", "P1S4x1 zs4x1 070319"}, "section 2: no kind is written 'Z'"},
        {{"--ref", "P1Q4x1_070319"}, "section 1: the level is F (Facile), S (Standard) or A"},
        {{"--ref", "P1S4x11_070319"}, "section 1: 11 points per question, 0.25 to 10"},
        {{"--ref", "P1S4x1.3_070319"}, "section 1: 1.3 points per question"},
        {{"--ref", "P1S4x1-07031"},
         "six digits after the sections (S or C before them), got '07031'"},
        // A total that leaves a section without a point.
        {eightEqual + QStringList{"--scale", "1"},
         "--scale: a total of 1 cannot be shared among the 8 calculations in whole quarters "
         "of a point per calculation; give --scale 2, change"},
        // Options that the format has no place for.
        {p1 + QStringList{"--format", "json", "--title", "Bilan"},
         "--title: only with --format pdf, rtf or odt; --format json"},
        {p1 + QStringList{"--format", "moodle", "--class", "4B"}, "--class"},
        {p1 + QStringList{"--format", "gift", "--date", "lundi"}, "--date"},
        {p1 + QStringList{"--format", "json", "--duration", "1 h"}, "--duration"},
        {p1 + QStringList{"--calculator", "yes", "--no-calculator"},
         "--no-calculator: not with --calculator"},
        {p1 + QStringList{"--format", "gift", "--scale", "20"}, "--format gift holds no marks"},
        {{"--ref", ref, "--section", "puiss1"}, "--section"},
        {{"--ref", ref, "--count", "2"}, "--count"},
        {{"--ref", ref, "--names", good}, "--names"},
        {{"--ref", ref, "--instruction", "2:x"}, "--instruction"},
        {p1 + QStringList{"--count", "2", "--names", good}, "--count"},
        {p1 + QStringList{"--names", binary}, "not a UTF-8"},
        {p1 + QStringList{"--names", mixed}, "line 2"},
        {p1 + QStringList{"--names", surrogate}, "line 3"},
        {p1 + QStringList{"--names", "/dev/zero"}, "not a regular file"},
        {p1 + QStringList{"--names", fifo}, "not a regular file"},
        {p1 + QStringList{"--names", blank}, "no name"},
        {p1 + QStringList{"--names", tooMany}, "more than 60"},
        {p1 + QStringList{"--names", longLine}, "line 2"},
        {p1 + QStringList{"--names", tmp.filePath("missing.txt")}, "cannot read"},
        {p1 + QStringList{"--names", folder}, "folder"},
        // Adaptations: of a pupil of the list, in words the help gives.
        {p1 + QStringList{"--adapt", "Ana=large"}, "--adapt: only with --names"},
        {p1 + QStringList{"--names", good, "--adapt", "Zoé=large"}, "'Zoé' is not in the class"},
        {p1 + QStringList{"--names", good, "--adapt", "ana=75"}, "'ana'"},
        {p1 + QStringList{"--names", good, "--adapt", "Ana=20"}, "got 'Ana=20'"},
        {p1 + QStringList{"--names", good, "--adapt", "Ana=101"}, "got 'Ana=101'"},
        {p1 + QStringList{"--names", good, "--adapt", "Ana=big"}, "got 'Ana=big'"},
        {p1 + QStringList{"--names", good, "--adapt", "Ana=50,75"}, "got 'Ana=50,75'"},
        {p1 + QStringList{"--names", good, "--adapt", "Ana=large,50,x"}, "got 'Ana=large,50,x'"},
        {p1 + QStringList{"--names", good, "--adapt", "Ana"}, "NAME=large"},
        {p1 + QStringList{"--names", good, "--adapt", "=large"}, "NAME=large"},
        {p1 + QStringList{"--names", good, "--format", "json", "--adapt", "Ana=large"},
         "--adapt: large only with --format pdf, rtf or odt"},
    };
    for (const Case& c : cases) {
        const QStringList args = QStringList{"test"} + c.args;
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliResult r = RunCli(args, {}, work);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(r.err.count('\n'), 1);
        EXPECT_TRUE(r.err.startsWith("vexalor-cli: test: ")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.named)) << r.err.toStdString();
        EXPECT_TRUE(FilesIn(work).isEmpty());
    }
    EXPECT_EQ(ReadFile(aFile), QByteArray());
}

// Fifty versions of six sections, every kind at every level once: each
// answer right, the points scaled to 20 exactly, the versions all
// different, and each one's code, typed leniently, gives back its line.
TEST(CliTest, JsonVersionsAreRightAndComeBackFromTheirCodes) {
    const QStringList common = {"--format", "json", "--scale", "20"};
    const CliResult r =
        RunCli(QStringList{"test", "--section", "puiss1:1:3:1", "--section", "puiss2:2:2:0.5",
                           "--section", "regles:3:3:1,5", "--section", "decomp:1:2:2", "--section",
                           "p10nb:3:2", "--section", "nbp10:2::0.25", "--count", "50"} +
               common);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty());
    const QStringList lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 50);
    struct Expected {
        const char* kind;
        int level;
        int questions;
        int items;
        const char* instruction; // each kind's own in tests
    };
    const Expected sections[] = {{"puiss1", 1, 3, 4, "Calculer"},
                                 {"puiss2", 2, 2, 2, "Calculer"},
                                 {"regles", 3, 3, 3, "Écrire sous la forme d'une seule puissance"},
                                 {"decomp", 1, 2, 2, "Décomposer en produit de facteurs premiers"},
                                 {"p10nb", 3, 2, 2, "Donner l'écriture décimale"},
                                 {"nbp10", 2, 5, 2, "Donner l'écriture scientifique"}};
    static const QRegularExpression code(
        "^P1F3x1P2S2x0\\.5RA3x1\\.5DF2x2PNA2x1NPS5x0\\.25_S([0-9]{6})$");
    QSet<QString> refs;
    QSet<QByteArray> itemSets;
    for (const QString& line : lines) {
        const QJsonObject o = ParseLine(line);
        const QString ref = o["ref"].toString();
        SCOPED_TRACE(ref.toStdString());
        EXPECT_EQ(o.keys(), (QStringList{"name", "ref", "sections", "total"}));
        EXPECT_TRUE(code.match(ref).hasMatch());
        EXPECT_TRUE(o["name"].isNull());
        EXPECT_EQ(o["total"].toDouble(), 20.0);
        refs.insert(ref);
        const QJsonArray parts = o["sections"].toArray();
        ASSERT_EQ(parts.size(), 6);
        double total = 0;
        for (int s = 0; s < 6; ++s) {
            const QJsonObject part = parts[s].toObject();
            const Expected& e = sections[s];
            EXPECT_EQ(part.keys(),
                      (QStringList{"instruction", "items", "kind", "level", "points"}));
            EXPECT_EQ(part["kind"].toString(), e.kind);
            EXPECT_EQ(part["level"].toInt(), e.level);
            EXPECT_EQ(part["instruction"].toString(), QString::fromUtf8(e.instruction));
            // A section's points, scaled, are whole quarters.
            const double quarters = part["points"].toDouble() * e.questions * 4;
            EXPECT_NEAR(quarters, std::round(quarters), 1e-9);
            total += part["points"].toDouble() * e.questions;
            const vx::Kind kind = *vx::KindFromName(e.kind);
            // The calculations in rows of the kind's width, the last one
            // shorter when they do not fill it.
            const QJsonArray rows = part["items"].toArray();
            ASSERT_EQ(rows.size(), (e.questions + e.items - 1) / e.items);
            for (int k = 0; k < rows.size(); ++k) {
                const QJsonValue row = rows[k];
                ASSERT_EQ(row.toArray().size(),
                          k + 1 < rows.size() ? e.items : e.questions - k * e.items);
                for (const QJsonValue item : row.toArray()) {
                    const vx::Item it{item["q"].toString().toStdString(),
                                      item["a"].toString().toStdString()};
                    EXPECT_EQ(vx::test_support::CheckItem(kind, e.level, it), "")
                        << it.q << " = " << it.a;
                }
            }
        }
        EXPECT_NEAR(total, 20.0, 1e-9);
        itemSets.insert(QJsonDocument(parts).toJson(QJsonDocument::Compact));

        // Typed back as a teacher may: small letters, a decimal comma,
        // hyphens between the parts.
        QString typed = ref.toLower();
        typed.replace("x0.5", "x0,5").replace("_", "-");
        typed.insert(typed.indexOf("pna"), "-");
        const CliResult again = RunCli(QStringList{"test", "--ref", typed} + common);
        ASSERT_EQ(again.status, 0) << typed.toStdString() << ": " << again.err.toStdString();
        EXPECT_EQ(again.out, line.toUtf8() + "\n") << typed.toStdString();
    }
    EXPECT_EQ(refs.size(), 50);
    EXPECT_EQ(itemSets.size(), 50);
}

// A class list gives a version to each pupil, in its order, whatever the
// names hold; the JSON carries them exactly, a tab inside a name made a
// blank as the window's box makes it.
TEST(CliTest, NamesInOrderWhateverTheyHold) {
    QTemporaryDir tmp;
    const QStringList names = {"\"Jo\" O'Neil", "back\\slash", "<b>gras</b>",
                               "Zoë 😀",         "محمد علي",    "tab\tinside"};
    QByteArray list = "\xEF\xBB\xBF"; // a byte order mark
    for (const QString& name : names)
        list += "  " + name.toUtf8() + " \r\n\r\n";
    WriteFile(tmp.filePath("4B.txt"), list);
    QStringList expected = names;
    expected.last() = "tab inside";
    const CliResult r = RunCli({"test", "--section", "decomp:1:2", "--section", "regles", "--names",
                                tmp.filePath("4B.txt"), "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = Lines(r.out);
    ASSERT_EQ(lines.size(), names.size());
    QSet<QString> refs;
    for (int i = 0; i < lines.size(); ++i) {
        const QJsonObject o = ParseLine(lines[i]);
        EXPECT_EQ(o["name"].toString(), expected[i]);
        refs.insert(o["ref"].toString());
    }
    EXPECT_EQ(refs.size(), names.size());
}

// Adapted pupils in the same set: their code is drawn as any other's and
// their copy holds the first items of each section of that code's version,
// as the core makes it unadapted; the others are not marked.
TEST(CliTest, AdaptedCopiesKeepTheirVersionsItems) {
    QTemporaryDir tmp;
    WriteFile(tmp.filePath("4B.txt"), "Ana\nZoé Martin\nLi Wei\n");
    const CliResult r = RunCli({"test", "--section", "puiss1:2:8", "--section", "regles:1:4:1,5",
                                "--names", tmp.filePath("4B.txt"), "--format", "json", "--adapt",
                                "Zoé Martin=50", "--adapt", "Li Wei=75%"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3);
    const std::map<QString, int> percents = {{"Zoé Martin", 50}, {"Li Wei", 75}};
    for (const QString& line : lines) {
        const QJsonObject o = ParseLine(line);
        const QString name = o["name"].toString();
        SCOPED_TRACE(name.toStdString());
        const auto adapted = percents.find(name);
        ASSERT_EQ(o.contains("adaptation"), adapted != percents.end());
        if (adapted != percents.end()) {
            EXPECT_EQ(o["adaptation"]["percent"].toInt(), adapted->second);
            EXPECT_FALSE(o["adaptation"]["large"].toBool());
        }
        const std::string ref = o["ref"].toString().toStdString();
        const std::optional<vx::ParsedTestReference> parsed = vx::ParseTestReference(ref);
        ASSERT_TRUE(parsed) << ref;
        const vx::TestVersion whole = vx::GenerateTest(vx::PlanOfReference(*parsed), ref);
        const QJsonArray sections = o["sections"].toArray();
        ASSERT_EQ(sections.size(), static_cast<qsizetype>(whole.sections.size()));
        for (qsizetype s = 0; s < sections.size(); ++s) {
            std::vector<std::pair<QString, QString>> all, kept;
            for (const auto& row : whole.sections[static_cast<std::size_t>(s)].items) {
                for (const vx::Item& item : row)
                    all.emplace_back(QString::fromStdString(item.q),
                                     QString::fromStdString(item.a));
            }
            for (const QJsonValue row : sections[s]["items"].toArray()) {
                for (const QJsonValue item : row.toArray())
                    kept.emplace_back(item["q"].toString(), item["a"].toString());
            }
            ASSERT_FALSE(kept.empty()) << "section " << s + 1;
            ASSERT_LE(kept.size(), all.size()) << "section " << s + 1;
            EXPECT_TRUE(std::equal(kept.begin(), kept.end(), all.begin())) << "section " << s + 1;
            if (adapted == percents.end()) {
                EXPECT_EQ(kept.size(), all.size()) << "section " << s + 1;
            }
        }
    }
}

// A list exported in Windows-1252 gives its names as they are spelled; the
// Unicode line ends end a line. The same files give the same names in the
// window (tst_actions).
TEST(CliTest, NamesInWindows1252AndAtUnicodeLineEnds) {
    QTemporaryDir tmp;
    struct Case {
        QByteArray bytes;
        QStringList names;
    };
    const Case cases[] = {
        {"Zo\xE9\r\nBENALI Adam\r\n", {"Zoé", "BENALI Adam"}},
        {"Ana\xC2\x85"
         "Bob\xE2\x80\xA8"
         "Cl\xC3\xA9o\xE2\x80\xA9"
         "Dan\n",
         {"Ana", "Bob", "Cléo", "Dan"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        WriteFile(tmp.filePath("4B.txt"), c.bytes);
        const CliResult r = RunCli(
            {"test", "--section", "puiss1", "--names", tmp.filePath("4B.txt"), "--format", "json"});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        QStringList names;
        for (const QString& line : Lines(r.out))
            names << ParseLine(line)["name"].toString();
        EXPECT_EQ(names, c.names);
    }
}

// vexalor-cli names prints what --names puts on the tests, for every kind
// of list (class_list_files.h, the window reads the same files in
// tst_actions): one name a line, and a warning on standard error that names
// the namesakes told apart.
TEST(CliTest, NamesPrintsTheNamesOfEveryKindOfList) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath("4B.csv");
    for (const vx::testing::ClassListFileCase& c : vx::testing::ClassListFileCases()) {
        SCOPED_TRACE(c.what);
        WriteFile(path, QByteArray::fromStdString(c.bytes));
        const CliResult r =
            RunCli({"names", path, "--name-order", c.order, "--encoding", c.encoding});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        QStringList expected;
        for (const std::string& name : c.names)
            expected << QString::fromStdString(name);
        EXPECT_EQ(QString::fromUtf8(r.out), expected.join('\n') + '\n');
        if (c.duplicates.empty()) {
            EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
            continue;
        }
        QStringList told;
        for (const std::string& name : c.duplicates)
            told << QString::fromStdString(name);
        EXPECT_EQ(QString::fromUtf8(r.err),
                  QString("vexalor-cli: names: warning: %1 pupils of '%2' share a name with "
                          "another, told apart on their copies as %3\n")
                      .arg(told.size())
                      .arg(path, told.join(", ")));
    }
}

// Bad choices of a list, a list that is none: said in one line, status 2,
// nothing printed.
TEST(CliTest, NamesRefusesBadArgumentsAndLists) {
    QTemporaryDir tmp;
    const QString good = tmp.filePath("good.txt");
    WriteFile(good, "Ana\nBob\n");
    const QString latin = tmp.filePath("latin.txt");
    WriteFile(latin, "Zo\xE9\n");
    struct Case {
        QStringList args;
        const char* said;
    };
    const Case cases[] = {
        {{"names"}, "names: expected one class list FILE, got 0"},
        {{"names", good, good}, "got 2"},
        {{"names", good, "--name-order", "first"},
         "names: --name-order: expected last-first or first-last, got 'first'"},
        {{"names", good, "--encoding", "latin1"},
         "--encoding: expected auto, utf-8 or windows-1252, got 'latin1'"},
        {{"names", latin, "--encoding", "utf-8"}, "line 1 holds bytes that are not text"},
        {{"names", tmp.filePath("none.txt")}, "cannot read"},
        {{"test", "--section", "puiss1", "--encoding", "utf-8"},
         "test: --encoding: only with --names"},
        {{"test", "--section", "puiss1", "--names", good, "--name-order", "x"},
         "test: --name-order: expected last-first or first-last"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(r.err.count('\n'), 1);
        EXPECT_TRUE(r.err.contains(c.said)) << r.err.toStdString();
    }
}

// The files of a class: the tests, each from a new page that starts with
// its code, their corrections, the grid with each pupil's name and code in
// the tests' order, the marks sheet with the class and the names, its
// spreadsheet, the answer key; their paths printed one per line.
TEST(CliTest, PdfWritesTheTestsTheCorrectionsAndTheGrid) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        VX_GTEST_NEEDS("pdftotext (poppler-utils)");
    QTemporaryDir tmp;
    const QStringList names = {"Ana Lopez", "Bob \"B\" Martin", "Chloé <Durand>", "D'Arcy"};
    WriteFile(tmp.filePath("class.txt"), names.join('\n').toUtf8());
    const QString out = tmp.filePath("out");
    const CliResult r =
        RunCli({"test", "--section", "puiss1:2:2", "--section", "nbp10:1:3:2", "--names",
                tmp.filePath("class.txt"), "--title", "Bilan", "--class", "4B", "--out", out});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList paths = Lines(r.out);
    ASSERT_EQ(paths.size(), 6);
    const QString base = paths[0].chopped(4);
    EXPECT_EQ(paths,
              (QStringList{base + ".pdf", base + "_Cor.pdf", base + "_Grille.pdf",
                           base + "_Notes.pdf", base + "_Notes.ods", base + "_Reponses.pdf"}));
    EXPECT_EQ(FilesIn(out).size(), 6);

    const auto codesOf = [](const QString& pdf) {
        QStringList codes;
        static const QRegularExpression first("^\\s*(P1S2x1NPF3x2_S[0-9]{6}) - ");
        for (const QString& page : PdfPages(pdf)) {
            if (const auto m = first.match(page); m.hasMatch())
                codes << m.captured(1);
        }
        return codes;
    };
    const QStringList codes = codesOf(paths[0]);
    ASSERT_EQ(codes.size(), names.size());
    EXPECT_EQ(codesOf(paths[1]), codes);
    EXPECT_EQ(QFileInfo(base).fileName(), codes.first() + "-" + codes.last());

    // The codes are drawn from the clock, and so the answers' widths: the
    // grid may take a second page; its first page holds every row, each
    // with its code's digits (the sections' part is in the title).
    const QStringList grid = PdfPages(paths[2]);
    ASSERT_GE(grid.size(), 1);
    EXPECT_TRUE(grid[0].contains("Bilan - Grille de correction"));
    qsizetype at = 0;
    for (int i = 0; i < names.size(); ++i) {
        const QRegularExpression row(QString("\\n\\s*%1\\s+%2\\s+%3\\s")
                                         .arg(i + 1)
                                         .arg(QRegularExpression::escape(names[i]),
                                              codes[i].mid(codes[i].lastIndexOf('_') + 1)));
        const auto m = row.match(grid[0], at);
        ASSERT_TRUE(m.hasMatch()) << names[i].toStdString() << "\n" << grid[0].toStdString();
        at = m.capturedEnd();
    }
    // The marks sheet: the class from the header, every pupil in order.
    const QString marks = PdfPages(paths[3]).join('\n');
    EXPECT_TRUE(marks.contains("Bilan - Relevé de notes")) << marks.toStdString();
    EXPECT_TRUE(marks.contains("Classe : 4B")) << marks.toStdString();
    at = 0;
    for (const QString& name : names) {
        const qsizetype found = marks.indexOf(name, at);
        ASSERT_GE(found, at) << name.toStdString() << "\n" << marks.toStdString();
        at = found + name.size();
    }
}

// A version's RTF files are its documents as the window saves them, from
// the code: the same bytes as its markup read and written by the panes'
// RTF writer.
TEST(CliTest, RtfFilesAreEachVersionAsTheWindowSavesIt) {
    QTemporaryDir tmp;
    const QString ref = "P1A3x1RS2x1.5_123456";
    const CliResult r =
        RunCli({"test", "--ref", "p1a3x1 rs2x1,5 123456", "--format", "rtf", "--title", "Contrôle",
                "--class", "4B", "--calculator", "yes", "--notation", "point", "--instruction",
                "2:Simplifier", "--out", tmp.path()});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(Lines(r.out),
              (QStringList{tmp.filePath(ref + ".rtf"), tmp.filePath(ref + "_Cor.rtf")}));

    vx::TestPlan texts;
    texts.header.title = "Contrôle";
    texts.header.className = "4B";
    texts.header.calculator = true;
    texts.notation = vx::Notation::Point;
    texts.sections.resize(2);
    texts.sections[1].instruction = "Simplifier";
    const auto parsed = vx::ParseTestReference(ref.toStdString());
    ASSERT_TRUE(parsed);
    const vx::TestVersion version =
        vx::GenerateTest(vx::PlanOfReference(*parsed, texts), ref.toStdString());
    EXPECT_EQ(ReadFile(tmp.filePath(ref + ".rtf")),
              vx::WriteRtf(*vx::SheetDocument(version, vx::Side::Question)));
    EXPECT_EQ(ReadFile(tmp.filePath(ref + "_Cor.rtf")),
              vx::WriteRtf(*vx::SheetDocument(version, vx::Side::Correction)));
    EXPECT_TRUE(version.question.find("Simplifier") != std::string::npos);
}

// One file that cannot be written: none is, the old ones stay, and the
// message names the file and the system's reason.
TEST(CliTest, AFileThatCannotBeWrittenWritesNone) {
    QTemporaryDir tmp;
    const QString ref = "DA4x2_654321";
    WriteFile(tmp.filePath(ref + ".pdf"), "old test");
    // A folder under the grid's name stops that file from being written. The test's own PDF could
    // be written, so this shows that it is left alone when another file of the set fails.
    ASSERT_TRUE(QDir().mkpath(tmp.filePath(ref + "_Grille.pdf")));
    for (const char* format : {"pdf", "rtf"}) {
        SCOPED_TRACE(format);
        if (QLatin1String(format) == QLatin1String("rtf")) {
            // The same obstacle for the RTF pass, placed on the correction. It is made before the
            // listing is taken, so it belongs to the state that must not change.
            ASSERT_TRUE(QDir().mkpath(tmp.filePath(ref + "_Cor.rtf")));
        }
        const QStringList before = FilesIn(tmp.path());
        const CliResult r = RunCli({"test", "--ref", ref, "--format", format, "--out", tmp.path()});
        // Status 1 is for a failure while working; refused arguments give 2.
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(r.err.count('\n'), 1);
        EXPECT_TRUE(r.err.contains("test: cannot")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("Is a directory")) << r.err.toStdString();
        EXPECT_EQ(FilesIn(tmp.path()), before);
        // The listing compares names alone, so the old file's content is checked as well.
        EXPECT_EQ(ReadFile(tmp.filePath(ref + ".pdf")), "old test");
    }
}

// A quiz is written version by version: the file holds, byte for byte, the
// quiz of its versions made whole (MoodleXml, Gift), every version once and
// in the order of the run, and a file of this size comes with no warning.
TEST(CliTest, QuizFilesHoldEveryVersionInTurn) {
    struct Case {
        const char* format;
        const char* ext;
        const char* category; // where the file names a version's code
        std::string (*whole)(const std::vector<vx::QuizVersion>&);
    };
    const Case cases[] = {
        {"moodle", ".xml", "<text>\\$course\\$/Vexalor/([^<]+)</text>", vx::MoodleXml},
        {"gift", ".gift", "^\\$CATEGORY: \\$course\\$/Vexalor/(\\S+)$", vx::Gift},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        QTemporaryDir tmp;
        const CliResult r = RunCli({"test", "--section", "regles:3:4:1", "--section", "p10nb:1:3:2",
                                    "--count", "7", "--format", c.format, "--out", tmp.path()});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        const QStringList paths = Lines(r.out);
        ASSERT_EQ(paths.size(), 1);
        const QByteArray bytes = ReadFile(paths[0]);
        std::vector<std::string> refs;
        QRegularExpressionMatchIterator it =
            QRegularExpression(c.category, QRegularExpression::MultilineOption)
                .globalMatch(QString::fromUtf8(bytes));
        while (it.hasNext())
            refs.push_back(it.next().captured(1).toStdString());
        ASSERT_EQ(refs.size(), 7u);
        EXPECT_EQ(QFileInfo(paths[0]).fileName().toStdString(),
                  refs.front() + "-" + refs.back() + c.ext);
        std::vector<vx::QuizVersion> versions;
        for (const std::string& ref : refs) {
            const std::optional<vx::ParsedTestReference> parsed = vx::ParseTestReference(ref);
            ASSERT_TRUE(parsed) << ref;
            versions.push_back(vx::QuizOfTest(vx::GenerateTest(vx::PlanOfReference(*parsed), ref)));
        }
        EXPECT_EQ(bytes.toStdString(), c.whole(versions));
    }
}

// A quiz file larger than a Moodle site usually takes in one upload is
// written all the same, with a warning that names it, its size and the
// limit.
TEST(CliTest, AQuizTooLargeForMoodleIsWrittenWithAWarning) {
    QTemporaryDir tmp;
    QStringList args = {"test", "--count", "260", "--format", "moodle", "--out", tmp.path()};
    for (const char* section : {"puiss1:1", "puiss2:2", "regles:3", "decomp:2", "p10nb:1",
                                "nbp10:3", "puiss1:3", "regles:1"})
        args << "--section" << QString::fromLatin1(section) + ":40:1";
    const CliResult r = RunCli(args);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList paths = Lines(r.out);
    ASSERT_EQ(paths.size(), 1);
    const qint64 size = QFileInfo(paths[0]).size();
    ASSERT_GT(size, 100 << 20);
    const QString megabytes = QString::number(static_cast<double>(size) / (1 << 20), 'f', 1);
    EXPECT_EQ(QString::fromLocal8Bit(r.err),
              "vexalor-cli: test: warning: " + paths[0] + " is " + megabytes +
                  " MB, more than the 100 MB a Moodle site usually accepts for one upload; it is "
                  "written all the same\n");
}

// The calculator is part of a test's draw: it goes with every format, the
// codes drawn now say it before their digits, and a code typed back keeps
// the one it was drawn for.
TEST(CliTest, CalculatorIsPartOfTheDraw) {
    struct Case {
        QStringList options;
        const char* letter;
    };
    const Case cases[] = {{{}, "S"},
                          {{"--no-calculator"}, "S"},
                          {{"--calculator", "no"}, "S"},
                          {{"--calculator", "yes"}, "C"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const CliResult r = RunCli(
            QStringList{"test", "--section", "puiss1:2:8", "--format", "json", "--count", "3"} +
            c.options);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const QRegularExpression code(QStringLiteral("^P1S8x1_%1[0-9]{6}$").arg(c.letter));
        for (const QString& line : Lines(r.out)) {
            const QString ref = ParseLine(line)["ref"].toString();
            EXPECT_TRUE(code.match(ref).hasMatch()) << ref.toStdString();
        }
    }
    QTemporaryDir tmp;
    const CliResult quiz = RunCli({"test", "--section", "decomp", "--format", "moodle",
                                   "--calculator", "yes", "--out", tmp.path()});
    EXPECT_EQ(quiz.status, 0) << quiz.err.toStdString();
    const CliResult other = RunCli({"test", "--ref", "P1S8x1_S070319", "--calculator", "yes"});
    EXPECT_EQ(other.status, 2);
    EXPECT_TRUE(other.err.contains("--calculator: the code P1S8x1_S070319 is of a test with the "
                                   "calculator forbidden"))
        << other.err.toStdString();
}

// Each item of a code drawn by classes says its class in the JSON, beside
// its question and answer; the items of older codes have none to say.
TEST(CliTest, JsonItemsSayTheirClass) {
    struct Case {
        QStringList args;
        bool classes;
    };
    const Case cases[] = {
        {{"test", "--section", "puiss1:1:9", "--section", "decomp:2:3", "--format", "json",
          "--count", "4"},
         true},
        {{"test", "--ref", "P1S4x1DF2x2_070319", "--format", "json"}, false},
        {{"sheet", "--ref", "P1_070319", "--format", "json"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliResult r = RunCli(c.args);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        for (const QString& line : Lines(r.out)) {
            const QJsonObject o = ParseLine(line);
            QJsonArray rowLists;
            if (o.contains("sections")) {
                for (const QJsonValue part : o["sections"].toArray())
                    rowLists.append(part["items"]);
            } else {
                rowLists.append(o["items"]);
            }
            for (const QJsonValue rows : rowLists) {
                for (const QJsonValue row : rows.toArray()) {
                    for (const QJsonValue item : row.toArray()) {
                        const QJsonObject it = item.toObject();
                        const QStringList keys =
                            c.classes ? QStringList{"a", "class", "q"} : QStringList{"a", "q"};
                        EXPECT_EQ(it.keys(), keys);
                        if (c.classes) {
                            EXPECT_FALSE(it["class"].toString().isEmpty());
                        }
                    }
                }
            }
        }
    }
}

// In the codes drawn now a section's "points" are those of one
// calculation, after scaling: here 80 quarters over 20 calculations of
// equal points, 1 each, and 16 calculations on 20, 1.25 each, by the
// test's own arithmetic; the items are the calculations asked.
TEST(CliTest, JsonPointsArePerCalculation) {
    struct Case {
        QStringList sections;
        std::vector<int> calculations;
        double points; // of each calculation
    };
    const Case cases[] = {
        {{"--section", "puiss1:2:16", "--section", "decomp:1:4"}, {16, 4}, 1.0},
        {{"--section", "regles:2:16:2"}, {16}, 1.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sections.join(' ').toStdString());
        const CliResult r =
            RunCli(QStringList{"test", "--scale", "20", "--format", "json"} + c.sections);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const QJsonArray parts = ParseLine(Lines(r.out).at(0))["sections"].toArray();
        ASSERT_EQ(parts.size(), static_cast<qsizetype>(c.calculations.size()));
        for (qsizetype k = 0; k < parts.size(); ++k) {
            EXPECT_EQ(parts[k]["points"].toDouble(), c.points);
            int items = 0;
            for (const QJsonValue row : parts[k]["items"].toArray())
                items += static_cast<int>(row.toArray().size());
            EXPECT_EQ(items, c.calculations[static_cast<std::size_t>(k)]);
        }
    }
}

TEST(CliTest, HelpListsTheOptions) {
    const CliResult r = RunCli({"test", "--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* text :
         {"--section", "KIND[:LEVEL[:QUESTIONS[:POINTS]]]", "--instruction", "--title", "--class",
          "--date", "--duration", "--calculator", "--scale", "--count", "--names", "--ref",
          "--format", "--duplex", "--large", "--notation", "--out", "puiss1", "nbp10",
          "_Grille.pdf", "_Notes.pdf", "_Notes.ods", "_Reponses.pdf", "Évaluation",
          "--no-calculator",
          // The codes drawn now: calculations, points of
          // one, the calculator before the digits.
          "P1F16x1_S070319", "calculations and the points of one calculation",
          "forbidden\n(S, sans) or allowed (C)", "{q, a, class}",
          // Each kind's own instruction.
          "Décomposer en produit de facteurs premiers", "Donner l'écriture scientifique"})
        EXPECT_TRUE(r.out.contains(text)) << text;
    EXPECT_FALSE(r.out.contains("table")) << "the table of primes is no section";
    EXPECT_TRUE(RunCli({"--help"}).out.contains("test --help"));
}

} // namespace
