// The files of a graded test: the marking grid read back from its PDF's word
// positions (each version's row holds its code and its answers, the names
// in order, one page for a class, pages that repeat the header and the
// version's columns when a grid is larger, text that never leaves its
// cell), and the three files written all or nothing.
#include "output/testpdf.h"

#include "output/markupdocument.h"
#include "output/pages.h"
#include "output/sheetlayout.h"
#include "sheets/evaluation.h"
#include "tests/output/pdfwords.h"
#include "tests/output/testversions.h"
#include "tests/support/ci_skip.h"
#include "tests/support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace vx {
namespace {

using test_support::PdfPage;
using test_support::PdfWord;
using test_support::PdfWords;

using test_support::Section;
using test_support::Versions;

TestHeader Titled(const char* title) {
    TestHeader header;
    header.title = title;
    return header;
}

QString Squeezed(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// What a row shows of a version's code: what follows its last "_".
QString Tail(const std::string& ref) {
    return Q(ref.substr(ref.rfind('_') + 1));
}

// The grid made in memory, written to a file for poppler.
std::vector<PdfPage> GridPages(const std::vector<TestVersion>& versions, const QString& dir) {
    QByteArray bytes;
    EXPECT_TRUE(RenderGridPdf(versions, QStringLiteral("Contrôle 4"), &bytes));
    const QString path = QDir(dir).filePath(QStringLiteral("grid.pdf"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    return PdfWords(path);
}

// The words of the row that holds `code` on the page, left to right; none
// when the code is not on the page.
std::vector<PdfWord> RowOf(const PdfPage& page, const QString& code) {
    const auto at = std::find_if(page.words.begin(), page.words.end(),
                                 [&](const PdfWord& w) { return w.text == code; });
    if (at == page.words.end())
        return {};
    std::vector<PdfWord> row;
    for (const PdfWord& w : page.words) {
        if (std::abs(w.centre() - at->centre()) < 3.5)
            row.push_back(w);
    }
    std::sort(row.begin(), row.end(),
              [](const PdfWord& a, const PdfWord& b) { return a.x0 < b.x0; });
    return row;
}

QString Joined(const std::vector<PdfWord>& words) {
    QString text;
    for (const PdfWord& w : words)
        text += w.text;
    return Squeezed(text);
}

QString Answers(const TestVersion& version) {
    QString text;
    for (const VersionSection& part : version.sections) {
        for (const auto& row : part.items) {
            for (const Item& item : row)
                text += Q(item.a);
        }
    }
    return Squeezed(text);
}

// No word runs into the next on any line: cells elide or shrink what they
// cannot hold.
void ExpectNoOverlap(const std::vector<PdfPage>& pages) {
    for (std::size_t p = 0; p < pages.size(); ++p) {
        std::vector<PdfWord> words = pages[p].words;
        std::sort(words.begin(), words.end(),
                  [](const PdfWord& a, const PdfWord& b) { return a.centre() < b.centre(); });
        // Lines: words whose middles lie within a few points of the first's
        // (an exponent's box is not its base's).
        for (std::size_t first = 0; first < words.size();) {
            std::size_t end = first;
            while (end < words.size() && words[end].centre() - words[first].centre() < 2.5)
                ++end;
            std::vector<PdfWord> line(words.begin() + static_cast<std::ptrdiff_t>(first),
                                      words.begin() + static_cast<std::ptrdiff_t>(end));
            std::sort(line.begin(), line.end(),
                      [](const PdfWord& a, const PdfWord& b) { return a.x0 < b.x0; });
            for (std::size_t i = 0; i + 1 < line.size(); ++i) {
                EXPECT_LE(line[i].x1, line[i + 1].x0 + 0.5)
                    << "page " << p + 1 << ": '" << line[i].text.toStdString() << "' runs into '"
                    << line[i + 1].text.toStdString() << "'";
            }
            first = end;
        }
        for (const PdfWord& w : words) {
            EXPECT_GE(w.x0, 0);
            EXPECT_LE(w.x1, pages[p].width) << w.text.toStdString();
        }
    }
}

// A class of thirty with a dozen items each: one page, every version's row
// its number, its pupil's name, its code's digits and every answer in
// order, all in type of 8 points or more; the header each item's points,
// each section's and the total's maximum.
TEST(Grid, AClassFitsOnePageEachVersionInItsRow) {
    if (!test_support::HavePdfToText())
        VX_GTEST_NEEDS("pdftotext (poppler-utils)");
    QTemporaryDir dir;
    std::vector<std::string> names = {"Zoë Martin-Dupont", "\"Jo\" \\ <b>", "L'Hôte-Ñúñez"};
    for (int i = static_cast<int>(names.size()); i < 30; ++i)
        names.push_back("Élève " + std::to_string(i + 1));
    // Twelve items a version: a row of four elementary powers, two rows of
    // three rules, a row of two powers of ten.
    const std::vector<TestVersion> versions =
        Versions({Section(Kind::Puiss1, kLevelStandard, 1), Section(Kind::Regles, kLevelEasy, 2, 6),
                  Section(Kind::P10Nb, kLevelEasy, 1, 2)},
                 30, 41, names);
    const std::vector<PdfPage> pages = GridPages(versions, dir.path());
    ASSERT_EQ(pages.size(), 1u);
    const PdfPage& page = pages.front();
    double lastY = 0;
    for (std::size_t v = 0; v < versions.size(); ++v) {
        const TestVersion& version = versions[v];
        SCOPED_TRACE(version.ref);
        const std::vector<PdfWord> row = RowOf(page, Tail(version.ref));
        ASSERT_FALSE(row.empty());
        EXPECT_EQ(Joined(row),
                  Squeezed(QString::number(v + 1) + Q(version.name) + Tail(version.ref)) +
                      Answers(version));
        EXPECT_GT(row.front().y0, lastY) << "the rows in the versions' order";
        lastY = row.front().y0;
        // Liberation Sans's words are 1.117 times as high as their type.
        for (const PdfWord& w : row)
            EXPECT_GE(w.height(), 8 * 1.1) << w.text.toStdString();
    }
    // The header rows: the sections and their points; the items and each
    // section's subtotal; each item's points (1 point over four items, 1,5
    // over each row of three, 0,5 over two), each section's and the total's
    // maximum.
    const QString sections = Joined(RowOf(page, QStringLiteral("Exercice")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Exercice1\\(1point\\)Exercice2\\(3points\\)"
                                                  "Exercice3\\(0,5p(oin)?t\\)$"))
                    .match(sections)
                    .hasMatch())
        << sections.toStdString();
    EXPECT_EQ(Joined(RowOf(page, QStringLiteral("1a"))).toStdString(),
              "N°NomCode1a1b1c1dΣ1a1b1c2a2b2cΣ1a1bΣ");
    EXPECT_EQ(Joined(RowOf(page, QStringLiteral("0,25"))).toStdString(),
              "0,250,250,250,25/10,50,50,50,50,50,5/30,250,25/0,5/4,5");
    const QString all = Joined(page.words);
    for (const char* header : {"N°", "Nom", "Code", "Total"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(header))) << header;
    // The sections' part of the codes once, in the title.
    EXPECT_TRUE(all.contains(QStringLiteral("Contrôle4-Grilledecorrection-") +
                             Q(versions[0].ref.substr(0, versions[0].ref.rfind('_')))));
    ExpectNoOverlap(pages);
}

// More versions than a page holds and more items than it is wide: pages
// across and down, each with the header rows, the versions' numbers and
// codes, the total's column, and every answer once, in its version's row,
// in order.
TEST(Grid, ALargeGridGoesOnOverPagesRepeatingItsHeaders) {
    if (!test_support::HavePdfToText())
        VX_GTEST_NEEDS("pdftotext (poppler-utils)");
    QTemporaryDir dir;
    // Fifty items: twenty powers, eighteen rules, twelve powers of ten.
    const std::vector<TestVersion> versions =
        Versions({Section(Kind::Puiss1, kLevelDeep, 5), Section(Kind::Regles, kLevelStandard, 6),
                  Section(Kind::NbP10, kLevelDeep, 6)},
                 60, 42);
    const std::vector<PdfPage> pages = GridPages(versions, dir.path());
    ASSERT_GE(pages.size(), 4u);          // at least two across and two down
    std::map<std::size_t, QString> found; // each version's answers, page after page
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const QString all = Joined(pages[p].words);
        for (const char* header : {"N°", "Code", "Exercice", "Total"})
            EXPECT_TRUE(all.contains(QString::fromUtf8(header))) << header;
        EXPECT_TRUE(all.endsWith(QStringLiteral("%1/%2").arg(p + 1).arg(pages.size())));
        int rows = 0;
        for (std::size_t v = 0; v < versions.size(); ++v) {
            const std::vector<PdfWord> row = RowOf(pages[p], Tail(versions[v].ref));
            if (row.empty())
                continue;
            ++rows;
            const QString head = QString::number(v + 1) + Tail(versions[v].ref);
            const QString text = Joined(row);
            ASSERT_TRUE(text.startsWith(head)) << text.toStdString();
            found[v] += text.mid(head.size());
        }
        EXPECT_GT(rows, 0);
    }
    ASSERT_EQ(found.size(), versions.size());
    for (std::size_t v = 0; v < versions.size(); ++v)
        EXPECT_EQ(found[v].toStdString(), Answers(versions[v]).toStdString()) << versions[v].ref;
    ExpectNoOverlap(pages);
}

// Names of a hundred characters, the code of eight sections: a row holds
// the code's digits, a name goes on over lines, whole, at 7 points or
// more, and no text runs into its neighbour.
TEST(Grid, LongNamesAndCodesStayInTheirCells) {
    if (!test_support::HavePdfToText())
        VX_GTEST_NEEDS("pdftotext (poppler-utils)");
    QTemporaryDir dir;
    std::vector<TestSection> sections;
    for (const Kind kind : {Kind::Puiss1, Kind::Puiss2, Kind::Regles, Kind::Decomp, Kind::P10Nb,
                            Kind::NbP10, Kind::Regles, Kind::Decomp})
        sections.push_back(Section(kind, kLevelDeep, 10, 11));
    sections[0].questions = 1;
    const std::string longName(100, 'W');
    const std::vector<TestVersion> versions =
        Versions(sections, 3, 43, {longName, "Ana", longName + "é"});
    ASSERT_GE(versions[0].ref.size(), 80u);
    const std::vector<PdfPage> pages = GridPages(versions, dir.path());
    ASSERT_GE(pages.size(), 2u);
    static const QRegularExpression nameWord(QStringLiteral("^([Wé]+|Ana)$"));
    for (const PdfPage& page : pages) {
        for (const TestVersion& version : versions)
            EXPECT_FALSE(RowOf(page, Tail(version.ref)).empty()) << version.ref;
        std::vector<PdfWord> names;
        for (const PdfWord& w : page.words) {
            if (nameWord.match(w.text).hasMatch())
                names.push_back(w);
        }
        std::sort(names.begin(), names.end(),
                  [](const PdfWord& a, const PdfWord& b) { return a.y0 < b.y0; });
        EXPECT_EQ(Joined(names), Q(longName + "Ana" + longName + "é"));
        for (const PdfWord& w : names)
            EXPECT_GE(w.height(), 7 * 1.1) << w.text.toStdString();
    }
    ExpectNoOverlap(pages);
}

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

int Pages(const QByteArray& pdf) {
    return static_cast<int>(
        QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type /Page\\b"))));
}

// The three files: every version from a new page (an odd one followed by a
// blank page for two-sided printing), the corrections in the same order,
// the grid; the progress counts every document and the grid.
TEST(WriteTestPdfs, WritesTheTestsTheCorrectionsAndTheGrid) {
    if (!test_support::HavePdfToText())
        VX_GTEST_NEEDS("pdftotext (poppler-utils)");
    QTemporaryDir dir;
    const std::vector<TestVersion> versions = Versions(
        {Section(Kind::Decomp, kLevelStandard, 40), Section(Kind::Puiss2, kLevelEasy, 3)}, 3, 44);
    const TestPdfPaths paths = TestPdfPathsIn(dir.path(), versions);
    const QString name = Q(versions.front().ref + "-" + versions.back().ref);
    EXPECT_EQ(paths.test, dir.filePath(name + ".pdf"));
    EXPECT_EQ(paths.correction, dir.filePath(name + "_Cor.pdf"));
    EXPECT_EQ(paths.grid, dir.filePath(name + "_Grille.pdf"));
    for (const bool duplex : {false, true}) {
        SCOPED_TRACE(duplex ? "duplex" : "one-sided");
        int done = 0;
        int total = 0;
        WriteFailure failure;
        ASSERT_TRUE(WriteTestPdfs(versions, Titled("Bilan"), paths, SheetStyle{}, duplex, &failure,
                                  [&](int d, int t) {
                                      done = d;
                                      total = t;
                                      return true;
                                  }))
            << EnglishMessage(failure.file).toStdString();
        // Three tests, three corrections, the four files for marking.
        EXPECT_EQ(total, 10);
        EXPECT_EQ(done, 10);
        for (const bool correction : {false, true}) {
            // Each version from a new page, which starts with its code.
            int expected = 0;
            for (const TestVersion& version : versions) {
                const int pages =
                    PagedDocument(
                        *SheetDocument(version, correction ? Side::Correction : Side::Question),
                        A4PrintableArea())
                        .pageCount();
                expected += duplex ? pages + pages % 2 : pages;
            }
            const std::vector<PdfPage> pages = PdfWords(correction ? paths.correction : paths.test);
            ASSERT_EQ(static_cast<int>(pages.size()), expected);
            ASSERT_GT(expected, 3); // a version takes more than one page
            std::vector<QString> firsts;
            static const QRegularExpression code(QStringLiteral("^\\S+_\\d{6}$"));
            for (const PdfPage& page : pages) {
                if (!page.words.empty() && code.match(page.words.front().text).hasMatch())
                    firsts.push_back(page.words.front().text);
            }
            ASSERT_EQ(firsts.size(), 3u);
            for (std::size_t v = 0; v < 3; ++v)
                EXPECT_EQ(firsts[v], Q(versions[v].ref));
        }
        // Eighty-six items a version: the grid goes on over pages across.
        EXPECT_GT(Pages(Read(paths.grid)), 1);
    }
    // A version of one page gets a blank back when printed two-sided.
    const std::vector<TestVersion> short_ = Versions({Section(Kind::Puiss1, kLevelEasy, 2)}, 2, 45);
    const TestPdfPaths shortPaths = TestPdfPathsIn(dir.path(), short_);
    for (const bool duplex : {false, true}) {
        WriteFailure failure;
        ASSERT_TRUE(
            WriteTestPdfs(short_, Titled("Bilan"), shortPaths, SheetStyle{}, duplex, &failure));
        EXPECT_EQ(Pages(Read(shortPaths.test)), duplex ? 4 : 2);
        EXPECT_EQ(Pages(Read(shortPaths.correction)), duplex ? 4 : 2);
    }
}

// One file that cannot be written, or the work stopped: none of the three
// is, and the files that were there stay byte for byte.
TEST(WriteTestPdfs, AllOrNothing) {
    const std::vector<TestVersion> versions =
        Versions({Section(Kind::Regles, kLevelDeep, 4)}, 2, 46);
    struct Case {
        const char* what;
        void (*spoil)(const QString& dir, TestPdfPaths& paths);
        bool stop = false;
    };
    const Case cases[] = {
        {"the grid's name is a folder",
         [](const QString&, TestPdfPaths& p) { QDir().mkpath(p.grid); }},
        {"the answer key's name is a folder",
         [](const QString&, TestPdfPaths& p) { QDir().mkpath(p.answers); }},
        {"the spreadsheet's folder is missing",
         [](const QString& d, TestPdfPaths& p) { p.marksSpreadsheet = d + "/gone/x.ods"; }},
        {"the correction's folder is missing",
         [](const QString& d, TestPdfPaths& p) { p.correction = d + "/gone/x_Cor.pdf"; }},
        {"stopped", [](const QString&, TestPdfPaths&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        TestPdfPaths paths = TestPdfPathsIn(dir.path(), versions);
        Write(paths.test, "old test");
        c.spoil(dir.path(), paths);
        const auto before = test_support::Snapshot(dir.path());
        WriteFailure failure;
        EXPECT_FALSE(WriteTestPdfs(versions, Titled("t"), paths, SheetStyle{}, false, &failure,
                                   [&](int, int) { return !c.stop; }));
        EXPECT_EQ(failure.stopped, c.stop);
        EXPECT_EQ(test_support::Snapshot(dir.path()), before);
    }
    QByteArray grid;
    EXPECT_FALSE(RenderGridPdf({}, QStringLiteral("t"), &grid));
    EXPECT_TRUE(grid.isEmpty());
}

// The file's date is the clock's: the same file made a second later differs
// there alone.
QByteArray Undated(QByteArray pdf) {
    static const QRegularExpression date(QStringLiteral("/CreationDate \\(D:\\d{14}Z\\)"));
    return QString::fromLatin1(pdf).replace(date, QStringLiteral("/CreationDate ()")).toLatin1();
}

// Versions made when their turn comes give the files the versions in
// memory give, and those are, byte for byte, what the in-memory layout
// makes of the same documents and grid; every version is made for each of
// the three files, none twice for one.
TEST(WriteTestPdfs, VersionsMadeInTurnGiveTheFilesMadeInMemory) {
    const std::vector<TestVersion> versions =
        Versions({Section(Kind::Regles, kLevelDeep, 12), Section(Kind::NbP10, kLevelEasy, 6, 6)}, 5,
                 48, {"Ana", "Boris", "Chloé", "Driss", "Éva"});
    QTemporaryDir dir;
    const TestPdfPaths paths = TestPdfPathsIn(dir.path(), versions);
    EXPECT_EQ(paths.test, TestPdfPathsIn(dir.path(), TestBundleName(versions)).test);
    std::vector<std::atomic<int>> made(versions.size());
    const TestVersionSource source{versions.size(), [&](std::size_t i) {
                                       ++made[i];
                                       return versions[i];
                                   }};
    WriteFailure failure;
    ASSERT_TRUE(WriteTestPdfs(source, Titled("Bilan"), paths, SheetStyle{}, false, &failure))
        << EnglishMessage(failure.file).toStdString();
    for (const std::atomic<int>& count : made)
        EXPECT_EQ(count.load(), 3);

    for (const bool correction : {false, true}) {
        SCOPED_TRACE(correction ? "corrections" : "tests");
        std::vector<std::unique_ptr<QTextDocument>> documents;
        std::vector<const QTextDocument*> docs;
        for (const TestVersion& version : versions) {
            documents.push_back(
                SheetDocument(version, correction ? Side::Correction : Side::Question));
            docs.push_back(documents.back().get());
        }
        const QString path = correction ? paths.correction : paths.test;
        QByteArray expected;
        ASSERT_TRUE(RenderPdf(docs, QFileInfo(path).completeBaseName(), &expected));
        EXPECT_EQ(Undated(Read(path)), Undated(expected));
    }
    QByteArray grid;
    ASSERT_TRUE(RenderGridPdf(versions, QStringLiteral("Bilan"), &grid));
    EXPECT_EQ(Undated(Read(paths.grid)), Undated(grid));

    QTemporaryDir again;
    const TestPdfPaths inMemory = TestPdfPathsIn(again.path(), versions);
    ASSERT_TRUE(WriteTestPdfs(versions, Titled("Bilan"), inMemory, SheetStyle{}, false, &failure));
    for (const auto& [a, b] : {std::pair{paths.test, inMemory.test},
                               {paths.correction, inMemory.correction},
                               {paths.grid, inMemory.grid},
                               {paths.marks, inMemory.marks},
                               {paths.marksSpreadsheet, inMemory.marksSpreadsheet},
                               {paths.answers, inMemory.answers}})
        EXPECT_EQ(Undated(Read(a)), Undated(Read(b))) << a.toStdString();
}

TEST(WriteTestPdfs, FullDiskLeavesEveryFileAsItWas) {
    if (!test_support::IsRoot())
        VX_GTEST_NEEDS_ROOT("mount a small tmpfs");
    test_support::SmallDisk disk(128);
    ASSERT_TRUE(disk.mounted());
    const std::vector<TestVersion> versions =
        Versions({Section(Kind::P10Nb, kLevelStandard, 10)}, 4, 47);
    const TestPdfPaths paths = TestPdfPathsIn(disk.path(), versions);
    Write(paths.test, "old test");
    Write(paths.grid, "old grid");
    ASSERT_TRUE(disk.fill());
    const auto before = test_support::Snapshot(disk.path());
    WriteFailure failure;
    EXPECT_FALSE(WriteTestPdfs(versions, Titled("t"), paths, SheetStyle{}, false, &failure));
    EXPECT_EQ(failure.file.code, ENOSPC) << EnglishMessage(failure.file).toStdString();
    EXPECT_EQ(test_support::Snapshot(disk.path()), before);
}

} // namespace
} // namespace vx
