// vexalor-cli sheet --format pdf and txt, and --bundle: the files written,
// read back with poppler's pdftotext and pdfinfo (skipped when missing, but
// for CI).
#include "cli_runner.h"
#include "tests/support/ci_skip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using vx::test_support::CliResult;
using vx::test_support::Lines;
using vx::test_support::ParseLine;
using vx::test_support::PdfPages;
using vx::test_support::ReadFile;
using vx::test_support::RunCli;

QStringList FilesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

bool HavePoppler() {
    return !QStandardPaths::findExecutable("pdftotext").isEmpty() &&
           !QStandardPaths::findExecutable("pdfinfo").isEmpty();
}

QString Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString PdfInfo(const QString& path, const QString& field) {
    const QRegularExpression line("^" + field + ":\\s*(.*)$", QRegularExpression::MultilineOption);
    return line.match(Run("pdfinfo", {path})).captured(1).trimmed();
}

// Takes the running line off the foot of a page's text and gives it back,
// blanks squeezed ("P1_070319 - Corrigé 2/3"); empty when the page has none.
QString TakeRunningLine(QString& page) {
    while (page.endsWith('\n'))
        page.chop(1);
    const qsizetype last = page.lastIndexOf('\n');
    const QString line = page.mid(last + 1).simplified();
    static const QRegularExpression running("^\\S+( - Corrigé)? \\d+/\\d+$");
    if (!running.match(line).hasMatch())
        return {};
    page.truncate(last + 1);
    return line;
}

// The text without any blank: pdftotext and the text file break and pad
// lines differently.
QString Squeezed(const QString& text) {
    return QString(text).remove(QRegularExpression("\\s"));
}

// The sheet's text as its .txt file gives it (ASCII, "é" and "°", which
// Windows-1252 and Latin-1 write alike).
QString TxtOf(const QString& file) {
    return QString::fromLatin1(ReadFile(file));
}

// The .txt files of a sheet made again from its code.
struct TxtSheet {
    QString question;
    QString correction;
};

TxtSheet TxtSheetOf(const QString& kind, const QString& ref, const QStringList& settings) {
    QTemporaryDir tmp;
    const CliResult r =
        RunCli(QStringList{"sheet", kind, "--ref", ref, "--format", "txt", "--out", tmp.path()} +
               settings);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    return {TxtOf(tmp.filePath(ref + ".txt")), TxtOf(tmp.filePath(ref + "_Cor.txt"))};
}

// Runs the command with QT_QPA_PLATFORM unset, as from a plain shell.
CliResult RunWithoutPlatform(const QStringList& args) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qunsetenv("QT_QPA_PLATFORM");
    CliResult r = RunCli(args);
    if (!platform.isNull())
        qputenv("QT_QPA_PLATFORM", platform);
    return r;
}

TEST(CliSheetFiles, PdfIsTheSheetOnA4Pages) {
    if (!HavePoppler())
        VX_GTEST_NEEDS("pdftotext and pdfinfo (poppler-utils)");
    struct Case {
        QStringList args;
        QStringList files; // the question file first
        bool multiPage;
    };
    const Case cases[] = {
        {{"puiss2", "--ref", "123456", "--questions", "12", "--title", "Classe 4B"},
         {"P2_123456.pdf", "P2_123456_Cor.pdf"},
         false},
        {{"decomp", "--ref", "070319", "--questions", "40", "--spacing", "5"},
         {"Decomp_070319.pdf", "Decomp_070319_Cor.pdf"},
         true},
        {{"table", "--bound", "9999"}, {"TNP_9999.pdf"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QTemporaryDir pdf, txt;
        const CliResult r = RunWithoutPlatform(QStringList{"sheet"} + c.args +
                                               QStringList{"--format", "pdf", "--out", pdf.path()});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        QStringList paths;
        for (const QString& file : c.files)
            paths << QDir::cleanPath(pdf.filePath(file));
        EXPECT_EQ(Lines(r.out), paths);
        EXPECT_EQ(FilesIn(pdf.path()), c.files);
        ASSERT_EQ(RunCli(QStringList{"sheet"} + c.args +
                         QStringList{"--format", "txt", "--out", txt.path()})
                      .status,
                  0);

        for (const QString& file : c.files) {
            SCOPED_TRACE(file.toStdString());
            const QString path = pdf.filePath(file);
            const QString base = QFileInfo(file).completeBaseName();
            EXPECT_EQ(PdfInfo(path, "Title"), base);
            EXPECT_EQ(PdfInfo(path, "Creator"), "Vexalor");
            EXPECT_TRUE(PdfInfo(path, "Page size").endsWith("(A4)"));
            QStringList pages = PdfPages(path);
            EXPECT_EQ(pages.size() > 1, c.multiPage);
            // Every page ends with its running line: the sheet's code (and
            // "Corrigé") and "k/n".
            const QString title =
                base.endsWith("_Cor") ? base.section("_Cor", 0, 0) + " - Corrigé" : base;
            for (qsizetype k = 0; k < pages.size(); ++k) {
                EXPECT_EQ(TakeRunningLine(pages[k]),
                          QStringLiteral("%1 %2/%3").arg(title).arg(k + 1).arg(pages.size()));
            }
            // The header, then every row, each once, in the order of the text file.
            const QString ref = base.section("_Cor", 0, 0);
            const QString header = base.endsWith("_Cor") ? ref + " - Corrigé - " : ref + " ";
            EXPECT_TRUE(pages.value(0).trimmed().startsWith(header))
                << pages.value(0).toStdString();
            EXPECT_EQ(Squeezed(pages.join(QString())).toStdString(),
                      Squeezed(TxtOf(txt.filePath(base + ".txt"))).toStdString());
        }
    }
}

TEST(CliSheetFiles, TxtIsWindows1252WithCrLf) {
    QTemporaryDir tmp;
    const CliResult r = RunCli({"sheet", "p10nb", "--ref", "551204", "--questions", "5", "--title",
                                "Classe 4B", "--format", "txt", "--out", tmp.path()});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(FilesIn(tmp.path()), (QStringList{"P10_NB_551204.txt", "P10_NB_551204_Cor.txt"}));
    EXPECT_EQ(Lines(r.out), (QStringList{QDir::cleanPath(tmp.filePath("P10_NB_551204.txt")),
                                         QDir::cleanPath(tmp.filePath("P10_NB_551204_Cor.txt"))}));
    for (const QString name : {"P10_NB_551204.txt", "P10_NB_551204_Cor.txt"}) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray text = ReadFile(tmp.filePath(name));
        const QByteArray header = name.contains("_Cor")
                                      ? "P10_NB_551204 - Corrig\xE9 - Classe 4B\r\n"
                                      : "P10_NB_551204 - Classe 4B\r\n";
        EXPECT_TRUE(text.startsWith(header)) << text.left(60).toStdString();
        EXPECT_EQ(text.count('\n'), text.count("\r\n"));
        for (int q = 1; q <= 5; ++q)
            EXPECT_EQ(text.count(QByteArray::number(q) + "\xB0)\t"), 1) << q;
        EXPECT_FALSE(text.contains('<')) << "no markup left";
    }
}

// The files written, by name: one sheet or the table, alone or bundled.
TEST(CliSheetFiles, FileNames) {
    struct Case {
        QStringList args;
        QStringList files;
    };
    const Case cases[] = {
        {{"table", "--bound", "10", "--format", "txt"}, {"TNP_10.txt"}},
        {{"table", "--bound", "10", "--format", "pdf"}, {"TNP_10.pdf"}},
        {{"table", "--bound", "10", "--format", "odt"}, {"TNP_10.odt"}},
        {{"table", "--format", "pdf", "--bundle"}, {"TNP_100.pdf"}},
        {{"nbp10", "--ref", "000042", "--format", "pdf", "--bundle"},
         {"NB_P10_000042.pdf", "NB_P10_000042_Cor.pdf"}},
        {{"puiss1", "--count", "3", "--questions", "1", "--format", "txt"}, {}},
        {{"puiss1", "--count", "3", "--questions", "1", "--format", "odt"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QTemporaryDir tmp;
        const CliResult r =
            RunCli(QStringList{"sheet"} + c.args + QStringList{"--out", tmp.path()});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        SCOPED_TRACE("written: " + Lines(r.out).join(' ').toStdString()); // codes drawn, if any
        const QStringList files = FilesIn(tmp.path());
        if (c.files.isEmpty()) // three sheets, two files each
            EXPECT_EQ(files.size(), 6);
        else
            EXPECT_EQ(files, c.files);
        EXPECT_EQ(Lines(r.out).size(), files.size());
    }
}

// One sheet per pupil: K codes, the K question sheets in one PDF and their
// corrections in the same order in another, each sheet from a new page, each
// the very sheet its code makes again.
TEST(CliSheetFiles, BundleHoldsEverySheetInOrder) {
    if (!HavePoppler())
        VX_GTEST_NEEDS("pdftotext and pdfinfo (poppler-utils)");
    struct Case {
        QStringList settings;
        int count;
    };
    const Case cases[] = {
        {{"--questions", "5"}, 4},
        {{"--questions", "40", "--spacing", "5"}, 2}, // sheets of several pages
    };
    const QRegularExpression name("^(P1S2_[0-9]{6})-(P1S2_[0-9]{6})(_Cor)?\\.pdf$");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.join(' ').toStdString());
        QTemporaryDir tmp;
        const CliResult r =
            RunCli(QStringList{"sheet", "puiss1", "--count", QString::number(c.count), "--bundle",
                               "--format", "pdf", "--out", tmp.path()} +
                   c.settings);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const QStringList written = Lines(r.out);
        // The codes are drawn from the clock: the file names give the first
        // and the last one, the trace below every one.
        SCOPED_TRACE("written: " + written.join(' ').toStdString());
        ASSERT_EQ(written.size(), 2);
        const QString questionFile = QFileInfo(written[0]).fileName();
        const QRegularExpressionMatch m = name.match(questionFile);
        ASSERT_TRUE(m.hasMatch()) << questionFile.toStdString();
        EXPECT_TRUE(m.captured(3).isEmpty());
        EXPECT_EQ(QFileInfo(written[1]).fileName(),
                  m.captured(1) + "-" + m.captured(2) + "_Cor.pdf");
        EXPECT_EQ(FilesIn(tmp.path()).size(), 2);

        // The pages of each sheet: a sheet starts where a page starts with
        // its header, and runs until the next one does.
        const auto sheetsOf = [](const QString& pdf, const QString& afterRef) {
            const QRegularExpression header("^(P1S2_[0-9]{6})" +
                                            QRegularExpression::escape(afterRef));
            std::vector<std::pair<QString, QString>> sheets; // code, text
            for (QString page : PdfPages(pdf)) {
                EXPECT_FALSE(TakeRunningLine(page).isEmpty()) << "every page is named";
                const QRegularExpressionMatch h = header.match(page.trimmed());
                if (h.hasMatch())
                    sheets.emplace_back(h.captured(1), QString());
                EXPECT_FALSE(sheets.empty()) << "the first page starts a sheet";
                if (!sheets.empty())
                    sheets.back().second += page;
            }
            return sheets;
        };
        const auto questions = sheetsOf(written[0], " - ");
        const auto corrections = sheetsOf(written[1], " - Corrigé - ");
        QStringList drawn;
        for (const auto& sheet : questions)
            drawn << sheet.first;
        SCOPED_TRACE("codes in the bundle: " + drawn.join(' ').toStdString());
        ASSERT_EQ(questions.size(), static_cast<size_t>(c.count));
        ASSERT_EQ(corrections.size(), questions.size());
        EXPECT_EQ(questions.front().first, m.captured(1));
        EXPECT_EQ(questions.back().first, m.captured(2));
        QSet<QString> codes;
        for (size_t k = 0; k < questions.size(); ++k) {
            const QString& ref = questions[k].first;
            SCOPED_TRACE(ref.toStdString());
            codes.insert(ref);
            EXPECT_EQ(corrections[k].first, ref);
            const TxtSheet again = TxtSheetOf("puiss1", ref, c.settings);
            EXPECT_EQ(Squeezed(questions[k].second).toStdString(),
                      Squeezed(again.question).toStdString());
            EXPECT_EQ(Squeezed(corrections[k].second).toStdString(),
                      Squeezed(again.correction).toStdString());
        }
        EXPECT_EQ(codes.size(), c.count);
    }
}

// For two-sided printing every version of a bundle starts on the front of a
// leaf: on an odd page, a blank page after each sheet of an odd number of
// pages, the last one too. Sheets of one, two and three pages.
TEST(CliSheetFiles, DuplexBundleStartsEverySheetOnAnOddPage) {
    if (!HavePoppler())
        VX_GTEST_NEEDS("pdftotext and pdfinfo (poppler-utils)");
    const QStringList settings[] = {
        {"--questions", "20"},
        {"--questions", "40"},
        {"--questions", "40", "--spacing", "3"},
    };
    QSet<int> lengths; // pages of the sheets seen, blank pages left out
    for (const QStringList& s : settings) {
        SCOPED_TRACE(s.join(' ').toStdString());
        QTemporaryDir tmp;
        const CliResult r = RunCli(QStringList{"sheet", "puiss1", "--count", "3", "--bundle",
                                               "--duplex", "--format", "pdf", "--out", tmp.path()} +
                                   s);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const QStringList written = Lines(r.out);
        SCOPED_TRACE("written: " + written.join(' ').toStdString());
        ASSERT_EQ(written.size(), 2);
        for (const QString& pdf : written) {
            SCOPED_TRACE(QFileInfo(pdf).fileName().toStdString());
            const QStringList pages = PdfPages(pdf);
            EXPECT_EQ(PdfInfo(pdf, "Pages").toInt(), pages.size());
            EXPECT_EQ(pages.size() % 2, 0);
            // Where each sheet starts: a page that starts with a code.
            QList<int> starts;
            const QRegularExpression header("^P1S2_[0-9]{6} ");
            for (int i = 0; i < pages.size(); ++i) {
                if (header.match(pages[i].trimmed()).hasMatch())
                    starts << i;
            }
            ASSERT_EQ(starts.size(), 3);
            EXPECT_EQ(starts.first(), 0);
            starts << pages.size();
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(starts[k] % 2, 0) << "sheet " << k << " starts on page " << starts[k] + 1;
                int length = starts[k + 1] - starts[k];
                if (pages[starts[k + 1] - 1].trimmed().isEmpty())
                    --length; // the blank back of its last leaf
                EXPECT_EQ(starts[k] + length + length % 2, starts[k + 1]) << "sheet " << k;
                for (int i = starts[k]; i < starts[k] + length; ++i)
                    EXPECT_FALSE(pages[i].trimmed().isEmpty()) << "page " << i + 1;
                lengths.insert(length);
            }
        }
    }
    // Else the settings above no longer make sheets of these lengths and
    // need changing, for the test to see what it is about.
    for (const int length : {1, 2, 3})
        EXPECT_TRUE(lengths.contains(length)) << "no sheet of " << length << " pages";
}

// Large print changes how a PDF sheet looks, never what it says.
TEST(CliSheetFiles, LargePrintPdfHoldsTheSameText) {
    if (!HavePoppler())
        VX_GTEST_NEEDS("pdftotext and pdfinfo (poppler-utils)");
    QTemporaryDir pdf, txt;
    const QStringList args = {"sheet", "decomp", "--ref", "070319", "--questions", "9"};
    const CliResult r =
        RunCli(args + QStringList{"--large", "--format", "pdf", "--out", pdf.path()});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    ASSERT_EQ(RunCli(args + QStringList{"--large", "--format", "txt", "--out", txt.path()}).status,
              0);
    for (const QString base : {"Decomp_070319", "Decomp_070319_Cor"}) {
        QStringList pages = PdfPages(pdf.filePath(base + ".pdf"));
        for (QString& page : pages)
            EXPECT_FALSE(TakeRunningLine(page).isEmpty());
        EXPECT_EQ(Squeezed(pages.join(QString())).toStdString(),
                  Squeezed(TxtOf(txt.filePath(base + ".txt"))).toStdString());
    }
}

} // namespace
