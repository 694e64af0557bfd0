// The pages of class sets as a teacher gets them, read back from the PDF's
// word positions (pdftotext -bbox): no item (a question and its answer) is
// split over two lines, and the k-th item of every row of every version
// starts at one x; at normal and large print; in our PDF and in a saved RTF
// as LibreOffice lays it out.
#include "markup/markup.h"
#include "output/pdf.h"
#include "output/rtfreader.h"
#include "output/rtfwriter.h"
#include "output/sheetlayout.h"
#include "sheets/sheet.h"
#include "tests/output/libreoffice.h"
#include "tests/support/ci_skip.h"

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

// Reads every row of the file and checks it against `expected`; the k-th
// item start of every line goes into starts[k].
void CheckRows(const QString& pdf, const Expected& expected,
               std::map<int, std::vector<double>>* starts, int* rows) {
    static const QRegularExpression number(QStringLiteral("^\\d+°\\)$"));
    static const QRegularExpression separator(QStringLiteral("^-+$"));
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
            if (!isRow && remaining == 0)
                continue; // the header
            if (isRow) {
                EXPECT_EQ(remaining, 0) << "row " << row << " lacks items";
                row = line.front().text.section(QStringLiteral("°"), 0, 0).toInt();
                remaining = expected.items;
                ++*rows;
            }
            const std::vector<double> found = ItemStarts(line, isRow ? 1 : 0, expected.gap);
            EXPECT_EQ(static_cast<int>(found.size()), std::min(expected.perLine, remaining))
                << "row " << row << " of " << pdf.toStdString() << " at y " << line.front().y0;
            for (std::size_t k = 0; k < found.size(); ++k)
                (*starts)[static_cast<int>(k)].push_back(found[k]);
            remaining -= static_cast<int>(found.size());
        }
    }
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

} // namespace
} // namespace vx
