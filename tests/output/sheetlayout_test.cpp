// The pages of class sets as a teacher gets them, read back from the PDF's
// word positions (pdftotext -bbox): no item (a question and its answer) is
// split over two lines, and the k-th item of every row of every version
// starts at one x; at normal and large print; in our PDF and in a saved RTF
// as LibreOffice lays it out.
#include "markup/markup.h"
#include "output/markupdocument.h"
#include "output/pdf.h"
#include "output/rtfwriter.h"
#include "output/sheetlayout.h"
#include "sheets/evaluation.h"
#include "sheets/sheet.h"
#include "tests/output/libreoffice.h"
#include "tests/output/pdfwords.h"
#include "tests/support/ci_skip.h"
#include "tests/support/rtfreader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace vx {
namespace {

struct Word {
    double x0, y0, x1, y1;
    QString text;
    double centre() const { return (y0 + y1) / 2; }
};

using Line = std::vector<Word>; // left to right

// The lines of each page: words whose middles lie within a few points of
// each other (a raised exponent sits a little higher than its base), the
// running line at the foot left out.
std::vector<std::vector<Line>> PdfLines(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    p.waitForFinished(120000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<std::vector<Line>> pages;
    for (const QString& page : html.split(QStringLiteral("<page ")).mid(1)) {
        std::vector<Word> words;
        for (auto it = word.globalMatch(page); it.hasNext();) {
            const auto m = it.next();
            words.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(),
                             m.captured(3).toDouble(), m.captured(4).toDouble(), m.captured(5)});
        }
        std::sort(words.begin(), words.end(),
                  [](const Word& a, const Word& b) { return a.centre() < b.centre(); });
        std::vector<Line> lines;
        double top = -100;
        for (const Word& w : words) {
            if (w.centre() - top > 4.5) {
                lines.emplace_back();
                top = w.centre();
            }
            lines.back().push_back(w);
        }
        if (!lines.empty())
            lines.pop_back(); // the running line
        for (Line& line : lines)
            std::sort(line.begin(), line.end(),
                      [](const Word& a, const Word& b) { return a.x0 < b.x0; });
        pages.push_back(std::move(lines));
    }
    return pages;
}

// The items of a line: runs of words parted by more than a double blank.
std::vector<double> ItemStarts(const Line& line, std::size_t from, double gap) {
    std::vector<double> starts;
    for (std::size_t i = from; i < line.size(); ++i) {
        if (i == from || line[i].x0 - line[i - 1].x1 > gap)
            starts.push_back(line[i].x0);
    }
    return starts;
}

// What a file of sheets of one kind and side must show.
struct Expected {
    int items;   // per row
    int perLine; // per line
    double gap;  // the least room between two items, more than any blank inside one
};

// Reads every row of the file and checks it against what its section must
// show (a sheet is one section; a test's "Exercice k (p points)" line starts
// section k); the k-th item start of every line of section s goes into
// starts[s][k].
void CheckSectionRows(const QString& pdf, const std::vector<Expected>& sections,
                      std::vector<std::map<int, std::vector<double>>>* starts, int* rows) {
    static const QRegularExpression number(QStringLiteral("^\\d+°\\)$"));
    static const QRegularExpression separator(QStringLiteral("^-+$"));
    static const QRegularExpression heading(
        QStringLiteral("^Exercice(\\d+)\\([\\d,.]+points?\\)$"));
    starts->resize(sections.size());
    std::size_t section = 0;
    int remaining = 0; // items of the current row not yet seen (a row may go on overleaf)
    int row = 0;
    for (const std::vector<Line>& page : PdfLines(pdf)) {
        for (const Line& line : page) {
            const bool isRow = number.match(line.front().text).hasMatch();
            if (separator.match(line.front().text).hasMatch()) {
                EXPECT_EQ(line.size(), 1u) << "a separator on one line";
                EXPECT_EQ(remaining, 0) << "row " << row << " lacks items";
                continue;
            }
            if (!isRow && remaining == 0) {
                QString text;
                for (const Word& w : line)
                    text += w.text;
                if (const auto m = heading.match(text); m.hasMatch())
                    section = m.captured(1).toUInt() - 1;
                continue; // the header
            }
            if (isRow) {
                EXPECT_EQ(remaining, 0) << "row " << row << " lacks items";
                row = line.front().text.section(QStringLiteral("°"), 0, 0).toInt();
                ++*rows;
            }
            if (section >= sections.size()) {
                ADD_FAILURE() << "a row of section " << section + 1 << " of " << sections.size();
                return;
            }
            const Expected& expected = sections[section];
            if (isRow)
                remaining = expected.items;
            const std::vector<double> found = ItemStarts(line, isRow ? 1 : 0, expected.gap);
            EXPECT_EQ(static_cast<int>(found.size()), std::min(expected.perLine, remaining))
                << "row " << row << " of section " << section + 1 << " of " << pdf.toStdString()
                << " at y " << line.front().y0;
            for (std::size_t k = 0; k < found.size(); ++k)
                (*starts)[section][static_cast<int>(k)].push_back(found[k]);
            remaining -= static_cast<int>(found.size());
        }
    }
}

void CheckRows(const QString& pdf, const Expected& expected,
               std::map<int, std::vector<double>>* starts, int* rows) {
    std::vector<std::map<int, std::vector<double>>> bySection;
    CheckSectionRows(pdf, {expected}, &bySection, rows);
    *starts = bySection.front();
}

Expected ExpectedOf(Kind kind, int level, bool correction, bool large) {
    const int items = kind == Kind::Puiss1 ? 4 : kind == Kind::Regles ? 3 : 2;
    int perLine = items;
    if (large) {
        const bool powersOfTen = kind == Kind::P10Nb || kind == Kind::NbP10;
        if (kind == Kind::Regles)
            perLine = correction ? 2 : 3;
        else if (correction && (kind == Kind::Puiss2 || (powersOfTen && level == kLevelDeep)))
            perLine = 1;
        else
            perLine = 2;
    }
    return {items, perLine, large ? 10.5 : 7};
}

void ExpectColumns(const std::map<int, std::vector<double>>& starts) {
    for (const auto& [k, xs] : starts) {
        const auto [lo, hi] = std::minmax_element(xs.begin(), xs.end());
        EXPECT_LE(*hi - *lo, 3.0) << "item " << k + 1 << " starts from " << *lo << " to " << *hi;
    }
}

bool HavePoppler() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The sheets laid out: every exercise kind at the standard level and at
// Approfondi, whose items are the widest (four significant digits far from
// the unit, chains of rules).
struct Set {
    Kind kind;
    int level;
};

std::vector<Set> Sets() {
    std::vector<Set> sets;
    for (const KindInfo& info : Kinds()) {
        if (IsExercise(info.kind)) {
            sets.push_back({info.kind, kLevelStandard});
            sets.push_back({info.kind, kLevelDeep});
        }
    }
    return sets;
}

QString Name(const Set& set) {
    const std::string_view name = KindName(set.kind);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())) +
           (set.level == kLevelStandard ? QString() : QStringLiteral("-level%1").arg(set.level));
}

// Joining the blanks of the items in the markup, before it is read, spares
// the layout its edits; the document must come out the same, character for
// character and format for format, for every kind, level and notation.
TEST(SheetLayout, BlanksJoinedInTheMarkupGiveTheSameDocument) {
    Rng rng(77);
    for (const KindInfo& info : Kinds()) {
        if (!IsExercise(info.kind))
            continue;
        const Kind kind = info.kind;
        for (int level = kLevelRange.min; level <= kLevelRange.max; ++level) {
            SheetSettings settings;
            settings.questions = 40;
            settings.level = level;
            settings.notation = level == kLevelStandard ? Notation::Point : Notation::French;
            const Sheet sheet = NewSheet(kind, settings, rng);
            for (const std::string* markup : {&sheet.question, &sheet.correction}) {
                SCOPED_TRACE(sheet.ref);
                QTextDocument plain;
                ReadRtf(QByteArray::fromStdString(MarkupToRtf(*markup)), &plain);
                LayOutSheet(&plain, SheetStyle{});
                const auto joined = MarkupDocument(*markup, SheetStyle{});
                ASSERT_EQ(joined->toRawText(), plain.toRawText());
                EXPECT_NE(joined->toRawText().indexOf(QChar(0x00A0)), -1);
                for (QTextBlock a = plain.begin(), b = joined->begin(); a.isValid();
                     a = a.next(), b = b.next()) {
                    ASSERT_EQ(a.blockFormat(), b.blockFormat()) << a.text().toStdString();
                    for (int i = 0; i < a.length(); ++i) {
                        QTextCursor ca(&plain), cb(joined.get());
                        ca.setPosition(a.position() + i);
                        cb.setPosition(b.position() + i);
                        ASSERT_EQ(ca.charFormat(), cb.charFormat())
                            << a.text().toStdString() << " at " << i;
                    }
                }
            }
        }
    }
}

TEST(SheetLayout, ClassSetsKeepItemsWholeAndInColumns) {
    if (!HavePoppler())
        VX_GTEST_NEEDS("pdftotext (poppler-utils)");
    QTemporaryDir dir;
    Rng rng(2026);
    for (const Set& set : Sets()) {
        for (const bool large : {false, true}) {
            SCOPED_TRACE(Name(set).toStdString() + (large ? " large" : " normal"));
            SheetSettings settings;
            settings.questions = 40;
            settings.notation = large ? Notation::French : Notation::Point;
            MarkupPdf questions, corrections;
            questions.path = dir.filePath(Name(set) + (large ? "-large.pdf" : ".pdf"));
            corrections.path = dir.filePath(Name(set) + (large ? "-large_Cor.pdf" : "_Cor.pdf"));
            for (const std::string& ref : DrawReferences(set.kind, 8, rng, set.level)) {
                const Sheet sheet = GenerateSheet(set.kind, settings, ref);
                questions.markups.push_back(sheet.question);
                corrections.markups.push_back(sheet.correction);
            }
            questions.style.large = corrections.style.large = large;
            WriteFailure failure;
            ASSERT_TRUE(WriteMarkupPdfs({questions, corrections}, &failure))
                << EnglishMessage(failure.file).toStdString();
            for (const bool correction : {false, true}) {
                SCOPED_TRACE(correction ? "correction" : "questions");
                std::map<int, std::vector<double>> starts;
                int rows = 0;
                CheckRows(correction ? corrections.path : questions.path,
                          ExpectedOf(set.kind, set.level, correction, large), &starts, &rows);
                EXPECT_EQ(rows, 8 * 40);
                ExpectColumns(starts);
            }
        }
    }
}

// The same sheets saved as RTF and laid out by LibreOffice, which must keep
// every item whole (no-break blanks) and start them at the tab stops.
TEST(SheetLayout, SavedRtfKeepsItemsWholeAndInColumnsInLibreOffice) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        VX_GTEST_NEEDS("soffice (libreoffice-writer-nogui)");
    if (!HavePoppler())
        VX_GTEST_NEEDS("pdftotext (poppler-utils)");
    QTemporaryDir dir;
    QStringList files;
    struct Made {
        Kind kind;
        int level;
        bool correction;
        bool large;
        QString name;
    };
    std::vector<Made> made;
    for (const Set& set : Sets()) {
        SheetSettings settings;
        settings.questions = 40;
        settings.separator = 200; // the longest: still one line
        settings.notation = Notation::French;
        const Sheet sheet =
            GenerateSheet(set.kind, settings, ReferencePrefix(set.kind, set.level) + "551204");
        for (const bool large : {false, true}) {
            for (const bool correction : {false, true}) {
                SheetStyle style;
                style.large = large;
                const auto doc =
                    MarkupDocument(correction ? sheet.correction : sheet.question, style);
                const QString name = QStringLiteral("%1%2%3").arg(Name(set), large ? "-large" : "",
                                                                  correction ? "_Cor" : "");
                QFile rtf(dir.filePath(name + ".rtf"));
                ASSERT_TRUE(rtf.open(QIODevice::WriteOnly));
                rtf.write(WriteRtf(*doc));
                files << rtf.fileName();
                made.push_back({set.kind, set.level, correction, large, name});
            }
        }
    }
    QString loErrors;
    ASSERT_TRUE(test_support::ConvertToPdf(soffice, QDir(dir.path()), files, &loErrors))
        << "LibreOffice did not finish";
    for (const Made& m : made) {
        SCOPED_TRACE(m.name.toStdString());
        const QString pdf = dir.filePath(QStringLiteral("lo/") + m.name + ".pdf");
        ASSERT_TRUE(QFile::exists(pdf)) << loErrors.toStdString();
        std::map<int, std::vector<double>> starts;
        int rows = 0;
        CheckRows(pdf, ExpectedOf(m.kind, m.level, m.correction, m.large), &starts, &rows);
        EXPECT_EQ(rows, 40);
        ExpectColumns(starts);
    }
}

// A graded test's sections are laid out as sheets of their kinds and levels:
// a test of every kind at each level (the kinds in another order at each),
// at normal and large print, its items whole and in the columns of their
// section, the copy's rows as many items a line as its correction's (whose
// answers make them wider: at large print the rules' three go 2 + 1 in
// both). The first section's instruction reads like the next section's
// heading, which must not move its rows to the next kind's columns (at
// level 1 the rules' three items, then decompositions' two).
TEST(SheetLayout, TestSectionsKeepItemsWholeAndInColumnsAsTheirSheets) {
    if (!HavePoppler())
        VX_GTEST_NEEDS("pdftotext (poppler-utils)");
    QTemporaryDir dir;
    std::vector<Kind> kinds;
    for (const KindInfo& info : Kinds()) {
        if (IsExercise(info.kind))
            kinds.push_back(info.kind);
    }
    for (int level = kLevelRange.min; level <= kLevelRange.max; ++level) {
        std::rotate(kinds.begin(), kinds.begin() + 2, kinds.end());
        TestPlan plan;
        for (const Kind kind : kinds) {
            TestSection section;
            section.kind = kind;
            section.level = level;
            section.questions = 8;
            plan.sections.push_back(section);
        }
        plan.sections.front().instruction = "Exercice 2 (suite)";
        Rng session(static_cast<std::uint64_t>(level));
        std::vector<TestVersion> versions;
        for (const std::string& ref : DrawTestReferences(plan.sections, 3, session))
            versions.push_back(GenerateTest(plan, ref));
        for (const bool large : {false, true}) {
            SCOPED_TRACE("level " + std::to_string(level) + (large ? " large" : " normal"));
            MarkupPdf questions, corrections;
            const QString name = QStringLiteral("test%1%2").arg(level).arg(large ? "-large" : "");
            questions.path = dir.filePath(name + ".pdf");
            corrections.path = dir.filePath(name + "_Cor.pdf");
            for (const TestVersion& version : versions) {
                questions.markups.push_back(version.question);
                corrections.markups.push_back(version.correction);
            }
            questions.style.large = corrections.style.large = large;
            WriteFailure failure;
            ASSERT_TRUE(WriteMarkupPdfs({questions, corrections}, &failure))
                << EnglishMessage(failure.file).toStdString();
            for (const bool correction : {false, true}) {
                SCOPED_TRACE(correction ? "correction" : "questions");
                std::vector<Expected> expected;
                for (const TestSection& section : plan.sections)
                    expected.push_back(ExpectedOf(section.kind, level, true, large));
                std::vector<std::map<int, std::vector<double>>> starts;
                int rows = 0;
                CheckSectionRows(correction ? corrections.path : questions.path, expected, &starts,
                                 &rows);
                EXPECT_EQ(rows, 3 * 6 * 8);
                for (std::size_t s = 0; s < starts.size(); ++s) {
                    SCOPED_TRACE("section " + std::to_string(s + 1));
                    ExpectColumns(starts[s]);
                }
            }
        }
    }
}

// The running line of a test's pages holds its code, " - Corrigé" on the
// correction, the pupil (here room for the name) and the page: the code of
// eight sections (87 characters) still fits whole beside the page's number,
// at normal and large print, the name's room cut short before the number.
TEST(SheetLayout, TestCodeOfEightSectionsFitsTheRunningLine) {
    if (!HavePoppler())
        VX_GTEST_NEEDS("pdftotext (poppler-utils)");
    QTemporaryDir dir;
    TestPlan plan;
    for (const Kind kind : {Kind::Puiss1, Kind::Puiss2, Kind::P10Nb, Kind::NbP10, Kind::Puiss1,
                            Kind::Puiss2, Kind::P10Nb, Kind::NbP10}) {
        TestSection section;
        section.kind = kind;
        section.level = kLevelDeep;
        section.questions = 10;
        section.quarters = 11;
        plan.sections.push_back(section);
    }
    const TestVersion version = GenerateTest(plan, TestReference(plan.sections, "070319"));
    ASSERT_EQ(version.ref.size(), 87u) << version.ref;
    const QString code = QString::fromStdString(version.ref);
    for (const bool large : {false, true}) {
        for (const bool correction : {false, true}) {
            SCOPED_TRACE(std::string(large ? "large " : "normal ") +
                         (correction ? "correction" : "questions"));
            const std::string& markup = correction ? version.correction : version.question;
            const QString head = (correction ? code + " - Corrigé" : code) + " - Nom :";
            EXPECT_EQ(MarkupDocument(markup, SheetStyle{large})
                          ->metaInformation(QTextDocument::DocumentTitle),
                      head + QLatin1Char(' ') + QString(20, QLatin1Char('_')));
            MarkupPdf file;
            file.path = dir.filePath(QStringLiteral("long.pdf"));
            file.markups = {markup};
            file.style.large = large;
            WriteFailure failure;
            ASSERT_TRUE(WriteMarkupPdfs({file}, &failure));
            const std::vector<test_support::PdfPage> pages = test_support::PdfWords(file.path);
            ASSERT_GT(pages.size(), 1u);
            for (std::size_t p = 0; p < pages.size(); ++p) {
                std::vector<test_support::PdfWord> foot;
                double lowest = 0;
                for (const test_support::PdfWord& w : pages[p].words)
                    lowest = std::max(lowest, w.centre());
                for (const test_support::PdfWord& w : pages[p].words) {
                    if (lowest - w.centre() < 2)
                        foot.push_back(w);
                }
                std::sort(foot.begin(), foot.end(),
                          [](const auto& a, const auto& b) { return a.x0 < b.x0; });
                QStringList words;
                for (const test_support::PdfWord& w : foot)
                    words << w.text;
                const QString line = words.join(' ');
                EXPECT_TRUE(line.startsWith(head + QLatin1Char(' '))) << line.toStdString();
                EXPECT_TRUE(line.endsWith(QStringLiteral(" %1/%2").arg(p + 1).arg(pages.size())))
                    << line.toStdString();
                for (std::size_t i = 0; i + 1 < foot.size(); ++i)
                    EXPECT_LT(foot[i].x1, foot[i + 1].x0);
                EXPECT_LT(foot.back().x1, pages[p].width);
            }
        }
    }
}

// A class list's name pasted with a right-to-left override reads as typed,
// and the rest of its line as the program wrote it: "Note", then "/ 20",
// left to right after the name.
TEST(TestLayout, ANameTurnsNothingAroundButItself) {
    TestPlan plan;
    plan.sections.push_back(TestSection{});
    const TestVersion version = GenerateTest(plan, TestReference(plan.sections, "070319"),
                                             "\u202E"
                                             "Ali \u2069Ben");
    const auto doc = MarkupDocument(version.question, SheetStyle{});
    doc->size(); // lays it out
    const QTextBlock block = doc->findBlock(doc->find(QStringLiteral("Note")).position());
    ASSERT_TRUE(block.isValid());
    const QString text = block.text();
    ASSERT_TRUE(text.startsWith(QStringLiteral("Nom : "))) << text.toStdString();
    const QTextLayout* layout = block.layout();
    const auto x = [&](qsizetype at) {
        return layout->lineForTextPosition(static_cast<int>(at)).cursorToX(static_cast<int>(at));
    };
    const qsizetype note = text.indexOf(QStringLiteral("Note"));
    const qsizetype total = text.lastIndexOf(QLatin1Char('/'));
    // Left to right: "Nom", the name, "N", "o", "t", "e", ":", "/".
    EXPECT_LT(x(0), x(6));
    for (qsizetype i = note; i < note + 4; ++i)
        EXPECT_LT(x(i), x(i + 1)) << i;
    EXPECT_LT(x(note + 4), x(total));
    const qsizetype ali = text.indexOf(QStringLiteral("Ali"));
    // The name itself is turned around, as its override asks (a cursor
    // between two of its letters: the edge of the run is both sides').
    EXPECT_GT(x(ali + 1), x(ali + 2));
}

} // namespace
} // namespace vx
