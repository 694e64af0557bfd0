// The files for marking a class set, read back as a teacher reads them:
// the marks sheet (a class of thirty with long names on one page, every
// name whole, each exercise's maximum, at 10 points or more; an adapted
// copy's own maxima), its spreadsheet computed by LibreOffice from marks
// filled in, and the answer key (every pupil's answers in the order of the
// copy, several pupils a page, at 10 points or more).
#include "output/answerkey.h"
#include "output/marksods.h"
#include "output/markssheet.h"
#include "output/markstable.h"
#include "tests/output/libreoffice.h"
#include "tests/output/pdfwords.h"
#include "tests/output/testversions.h"
#include "tests/support/ci_skip.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace vx {
namespace {

using test_support::PdfPage;
using test_support::PdfWord;
using test_support::PdfWords;
using test_support::Section;
using test_support::Versions;

// Liberation Sans's words are 1.117 times as high as their type.
constexpr double kWordHeight = 1.1;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

QString Squeezed(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

QString Saved(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Names as class lists hold them: accents, apostrophes, hyphens, several
// given names, a few long enough to need two lines.
std::vector<std::string> ClassOf(int count) {
    std::vector<std::string> names = {
        "Marie-Bénédicte de La Tour d'Auvergne-Lauragais",
        "Nguyễn Thị Phương Thảo",
        "Jean-Baptiste Oyelaran-Adeyemi Okonkwo-Fitzgerald de Saint-Exupéry",
        "L'Hôte-Ñúñez Ana-María",
        "Aïcha Ben Abdelkader El Ouazzani",
        "Wolfgang Amadeus Schwarzenegger-Müller von Hohenzollern-Sigmaringen",
        "Ali",
        std::string(60, 'W') + " Ékaterina Dostoïevskaïa-Prokofieva"};
    for (int i = static_cast<int>(names.size()); i < count; ++i)
        names.push_back("Élève " + std::to_string(i + 1) + " Prénom-Composé");
    names.resize(static_cast<std::size_t>(count));
    return names;
}

TestHeader Header(int scale) {
    TestHeader header;
    header.title = "Contrôle 4";
    header.className = "4B";
    header.date = "jeudi 17 décembre";
    header.scale = scale;
    return header;
}

std::vector<PdfPage> MarksPages(const MarksTable& table, const QTemporaryDir& dir) {
    MemorySink sink;
    EXPECT_TRUE(RenderMarksSheet(table, sink));
    return PdfWords(Saved(dir, QStringLiteral("notes.pdf"), sink.bytes));
}

QString Joined(const std::vector<PdfWord>& words) {
    QString text;
    for (const PdfWord& w : words)
        text += w.text;
    return text;
}

// Points as the sheets print them, by the test's own arithmetic.
QString Points(int quarters) {
    QString text = QString::number(quarters / 4.0, 'g', 6);
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Where the sheet's columns are, from its header: the names' left edge
// ("Élève"), the first exercise's ("Ex."), the bottom of the header.
struct Columns {
    double nameLeft = 0;
    double marksLeft = 0;
    double bodyTop = 0;
};
Columns ColumnsOf(const PdfPage& page) {
    Columns columns;
    for (const PdfWord& w : page.words) {
        if (w.text == QStringLiteral("Élève"))
            columns.nameLeft = w.x0 - 2;
        if (w.text == QStringLiteral("Ex.") && columns.marksLeft == 0)
            columns.marksLeft = w.x0 - 2;
        if (w.text.startsWith(QLatin1Char('/')) && columns.bodyTop == 0)
            columns.bodyTop = w.y1;
    }
    return columns;
}

// The text of each column's header over the marks, left to right: its
// words within a few points of its first word's middle, top to bottom.
std::vector<QString> ColumnHeads(const PdfPage& page) {
    std::vector<PdfWord> firsts;
    for (const PdfWord& w : page.words) {
        if (w.text == QStringLiteral("Ex.") || w.text == QStringLiteral("Total") ||
            w.text == QStringLiteral("Note"))
            firsts.push_back(w);
    }
    std::sort(firsts.begin(), firsts.end(),
              [](const PdfWord& a, const PdfWord& b) { return a.x0 < b.x0; });
    std::vector<QString> heads;
    for (const PdfWord& first : firsts) {
        // "Ex." and its number, centred over the column.
        double right = first.x1;
        for (const PdfWord& w : page.words) {
            if (std::abs(w.centre() - first.centre()) < 2 && w.x0 > first.x1 && w.x0 < first.x1 + 6)
                right = w.x1;
        }
        const double middle = (first.x0 + right) / 2;
        std::vector<PdfWord> words;
        for (const PdfWord& w : page.words) {
            if (w.y0 >= first.y0 - 1 && w.y0 < first.y1 + 8 &&
                std::abs((w.x0 + w.x1) / 2 - middle) < 14)
                words.push_back(w);
        }
        std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
            return a.centre() + 2 < b.centre() ||
                   (std::abs(a.centre() - b.centre()) <= 2 && a.x0 < b.x0);
        });
        heads.push_back(Squeezed(Joined(words)));
    }
    return heads;
}

// A class's sheet on as few pages as it needs: one for thirty pupils with
// long names, on eight sections too; every name whole, in order, after its
// number; each exercise's maximum (its questions times its points) and the
// total's; the mark on the scale when there is one; nothing under 10
// points.
TEST(MarksSheet, AClassOfThirtyOnOnePageEveryNameWhole) {
    if (!test_support::HavePdfToText())
        VX_GTEST_NEEDS("pdftotext (poppler-utils)");
    struct Case {
        const char* what;
        std::vector<TestSection> sections;
        int pupils;
        int scale;
        std::size_t pages;
        bool longNames = false;
    };
    const Case cases[] = {
        {"four exercises",
         {Section(Kind::Puiss1, kLevelStandard, 4), Section(Kind::Regles, kLevelStandard, 4, 6),
          Section(Kind::Decomp, kLevelEasy, 3), Section(Kind::P10Nb, kLevelStandard, 4, 3)},
         30,
         0,
         1},
        {"eight exercises on 20",
         {Section(Kind::Puiss1, kLevelEasy, 2), Section(Kind::Puiss2, kLevelEasy, 2),
          Section(Kind::Regles, kLevelEasy, 2), Section(Kind::Decomp, kLevelEasy, 2),
          Section(Kind::P10Nb, kLevelEasy, 2), Section(Kind::NbP10, kLevelEasy, 2),
          Section(Kind::Regles, kLevelDeep, 2), Section(Kind::Decomp, kLevelDeep, 2)},
         30,
         20,
         1},
        {"sixty pupils", {Section(Kind::Puiss1, kLevelStandard, 5)}, 60, 20, 2},
        {"eight exercises, every name on two lines",
         {Section(Kind::Puiss1, kLevelEasy, 2), Section(Kind::Puiss2, kLevelEasy, 2),
          Section(Kind::Regles, kLevelEasy, 2), Section(Kind::Decomp, kLevelEasy, 2),
          Section(Kind::P10Nb, kLevelEasy, 2), Section(Kind::NbP10, kLevelEasy, 2),
          Section(Kind::Regles, kLevelDeep, 2), Section(Kind::Decomp, kLevelDeep, 2)},
         30,
         20,
         1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        std::vector<std::string> names = ClassOf(c.pupils);
        if (c.longNames) {
            for (std::size_t i = 0; i < names.size(); ++i)
                names[i] = "Marie-Hélène Élève-n°" + std::to_string(i + 1) +
                           " de La Fontaine-Dupuis-Oyelaran";
        }
        const TestHeader header = Header(c.scale);
        const MarksTable table =
            MarksTableOf(Versions(c.sections, c.pupils, 51, names, header), header);
        const std::vector<PdfPage> pages = MarksPages(table, dir);
        ASSERT_EQ(pages.size(), c.pages);
        QStringList numbers;
        QString names_;
        std::set<long> nameLines;
        for (const PdfPage& page : pages) {
            const QString text = Squeezed(Joined(page.words));
            for (const char* head : {"Contrôle4-Relevédenotes", "Classe:4B", "Date:jeudi17décembre",
                                     "N°", "Élève", "Total"})
                EXPECT_TRUE(text.contains(QString::fromUtf8(head))) << head;
            EXPECT_EQ(text.contains(QStringLiteral("Note")), c.scale > 0);
            for (const PdfWord& w : page.words)
                EXPECT_GE(w.height(), 10 * kWordHeight) << w.text.toStdString();
            // Each exercise's maximum under its label, the total's under
            // "Total", the scale's under "Note".
            const std::vector<QString> heads = ColumnHeads(page);
            ASSERT_EQ(heads.size(), c.sections.size() + (c.scale > 0 ? 2 : 1));
            int total = 0;
            for (std::size_t k = 0; k < c.sections.size(); ++k) {
                const int quarters = c.scale > 0 ? table.quarters[k]
                                                 : c.sections[k].questions * c.sections[k].quarters;
                total += quarters;
                EXPECT_EQ(heads[k], QStringLiteral("Ex.%1/%2").arg(k + 1).arg(Points(quarters)));
            }
            EXPECT_EQ(total, c.scale > 0 ? 4 * c.scale : table.totalQuarters);
            EXPECT_EQ(heads[c.sections.size()], QStringLiteral("Total/") + Points(total));
            if (c.scale > 0) {
                EXPECT_EQ(heads.back(), QStringLiteral("Note/%1").arg(c.scale));
            }
            const Columns columns = ColumnsOf(page);
            for (const PdfWord& w : page.words) {
                if (w.y0 > columns.bodyTop && w.x1 <= columns.nameLeft)
                    numbers << w.text;
                else if (w.y0 > columns.bodyTop && w.x0 >= columns.nameLeft &&
                         w.x1 <= columns.marksLeft) {
                    names_ += w.text;
                    nameLines.insert(std::lround(w.y0 * 10) + 100000L * (&page - &pages[0]));
                }
            }
        }
        QStringList expectedNumbers;
        QString expectedNames;
        for (std::size_t i = 0; i < names.size(); ++i) {
            expectedNumbers << QString::number(i + 1);
            expectedNames += Q(names[i]);
        }
        EXPECT_EQ(numbers, expectedNumbers);
        if (c.longNames) {
            EXPECT_GE(nameLines.size(), 2 * names.size());
        }
        EXPECT_EQ(Squeezed(names_).toStdString(), Squeezed(expectedNames).toStdString());
    }
}

// An adapted copy keeps the first half of each section's rows: its row
// shows its own maxima and the sign the foot explains; the others none.
TEST(MarksSheet, AnAdaptedCopyShowsItsOwnMaxima) {
    if (!test_support::HavePdfToText())
        VX_GTEST_NEEDS("pdftotext (poppler-utils)");
    QTemporaryDir dir;
    std::vector<TestVersion> versions = Versions(
        {Section(Kind::Puiss1, kLevelStandard, 4), Section(Kind::Regles, kLevelEasy, 6, 2)}, 3, 52,
        {"Ana", "Boris", "Chloé"});
    TestVersion& adapted = versions[1];
    adapted.adaptation.percent = 50;
    adapted.totalQuarters = 0;
    std::vector<int> kept;
    for (VersionSection& part : adapted.sections) {
        part.items.resize(part.items.size() / 2);
        part.quarters = static_cast<int>(part.items.size()) * part.section.quarters;
        adapted.totalQuarters += part.quarters;
        kept.push_back(part.quarters);
    }
    ASSERT_EQ(kept, (std::vector<int>{8, 6}));
    const std::vector<PdfPage> pages = MarksPages(MarksTableOf(versions, Header(0)), dir);
    ASSERT_EQ(pages.size(), 1u);
    const auto row = [&](const QString& name) {
        const auto at = std::find_if(pages[0].words.begin(), pages[0].words.end(),
                                     [&](const PdfWord& w) { return w.text == name; });
        std::vector<PdfWord> words;
        for (const PdfWord& w : pages[0].words) {
            if (at != pages[0].words.end() && std::abs(w.centre() - at->centre()) < 3)
                words.push_back(w);
        }
        std::sort(words.begin(), words.end(),
                  [](const PdfWord& a, const PdfWord& b) { return a.x0 < b.x0; });
        return Squeezed(Joined(words));
    };
    EXPECT_EQ(row(QStringLiteral("Ana")), QStringLiteral("1Ana"));
    EXPECT_EQ(row(QStringLiteral("Boris")), QStringLiteral("2*Boris/2/1,5/3,5"));
    EXPECT_EQ(row(QStringLiteral("Chloé")), QStringLiteral("3Chloé"));
    // The header keeps a full copy's maxima.
    EXPECT_EQ(ColumnHeads(pages[0]),
              (std::vector<QString>{QStringLiteral("Ex.1/4"), QStringLiteral("Ex.2/3"),
                                    QStringLiteral("Total/7")}));
    EXPECT_TRUE(Joined(pages[0].words).contains(QStringLiteral("adaptée")));
}

// The rows of the spreadsheet as LibreOffice computes them, cell by cell.
std::vector<QStringList> CalcRows(const QString& soffice, const QTemporaryDir& dir,
                                  const QString& ods) {
    QString errors;
    // Semicolons between the cells, UTF-8.
    EXPECT_TRUE(test_support::ConvertWith(
        soffice, QDir(dir.path()), {ods},
        QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1"), &errors));
    QFile csv(QDir(dir.filePath(QStringLiteral("lo"))).filePath(QStringLiteral("notes.csv")));
    EXPECT_TRUE(csv.open(QIODevice::ReadOnly)) << errors.toStdString();
    std::vector<QStringList> rows;
    for (const QString& line : QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty())
            continue;
        QStringList cells = line.split(QLatin1Char(';'));
        for (QString& cell : cells) {
            if (cell.startsWith(QLatin1Char('"')))
                cell = cell.mid(1).chopped(1);
        }
        rows.push_back(cells);
    }
    return rows;
}

double Number(QString cell) {
    bool ok = false;
    const double value = cell.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    EXPECT_TRUE(ok) << cell.toStdString();
    return value;
}

// Marks filled in: LibreOffice computes each pupil's total and the mark on
// 20 from it, on an adapted copy's own total; the name in column A and the
// marks in the next columns, as school software takes them.
TEST(MarksSpreadsheet, LibreOfficeComputesTheTotalsFromTheMarks) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        VX_GTEST_NEEDS("soffice (libreoffice-calc-nogui)");
    QTemporaryDir dir;
    const TestHeader header = Header(20);
    std::vector<TestVersion> versions = Versions(
        {Section(Kind::Puiss1, kLevelStandard, 4), Section(Kind::Regles, kLevelStandard, 4, 6),
         Section(Kind::Decomp, kLevelEasy, 3), Section(Kind::P10Nb, kLevelStandard, 4, 3)},
        5, 53, ClassOf(5), header);
    // The fourth pupil's copy on 15 points instead of 20.
    versions[3].adaptation.percent = 75;
    versions[3].totalQuarters = 60;
    const MarksTable table = MarksTableOf(versions, header);
    ASSERT_EQ(table.totalQuarters, 80);
    FilledMarks marks = {
        {4, 5.5, 2, 3.25}, {0, 0, 0, 0}, {1.5, std::nullopt, 3, 4.75}, {2, 2, 2, 2.5}, {}};
    QByteArray ods;
    ASSERT_TRUE(RenderMarksOds(table, &ods, marks));
    const std::vector<QStringList> rows =
        CalcRows(soffice, dir, Saved(dir, QStringLiteral("notes.ods"), ods));
    ASSERT_EQ(rows.size(), 2 + versions.size());
    EXPECT_TRUE(rows[0].front().startsWith(QStringLiteral("Contrôle 4 - Relevé de notes")));
    EXPECT_EQ(
        rows[1].mid(0, 7),
        (QStringList{QStringLiteral("Élève"), "Ex. 1 / " + Points(table.quarters[0]),
                     "Ex. 2 / " + Points(table.quarters[1]), "Ex. 3 / " + Points(table.quarters[2]),
                     "Ex. 4 / " + Points(table.quarters[3]), QStringLiteral("Total / 20"),
                     QStringLiteral("Note / 20")}));
    for (std::size_t r = 0; r < versions.size(); ++r) {
        SCOPED_TRACE(r);
        const QStringList& row = rows[2 + r];
        EXPECT_EQ(row[0], Q(versions[r].name));
        double total = 0;
        for (const std::optional<double>& mark : marks[r])
            total += mark.value_or(0);
        const double max = versions[r].totalQuarters / 4.0;
        EXPECT_DOUBLE_EQ(Number(row[5]), total);
        EXPECT_NEAR(Number(row[6]), std::round(total * 20 / max * 100) / 100, 1e-9);
        EXPECT_EQ(row.size() > 7 && row[7].startsWith(QStringLiteral("oui")), r == 3);
    }
}

// The answer key's words in reading order: each page's left column, then
// its right one, line by line; the page's title line and number left out.
QString KeyText(const std::vector<PdfPage>& pages) {
    QString text;
    for (const PdfPage& page : pages) {
        if (page.words.empty())
            continue;
        const double titleLine = page.words.front().centre();
        for (const bool right : {false, true}) {
            std::vector<PdfWord> words;
            for (const PdfWord& w : page.words) {
                const bool inTitle = std::abs(w.centre() - titleLine) < 3;
                const bool number =
                    QRegularExpression(QStringLiteral("^\\d+/\\d+$")).match(w.text).hasMatch() &&
                    w.y0 > page.height - 60;
                if (!inTitle && !number && (w.x0 >= page.width / 2) == right)
                    words.push_back(w);
            }
            std::stable_sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
                return a.centre() + 2.5 < b.centre() ||
                       (std::abs(a.centre() - b.centre()) <= 2.5 && a.x0 < b.x0);
            });
            text += Joined(words);
        }
    }
    return Squeezed(text);
}

// Every pupil's answers, each after its label as the grid numbers it,
// exercise by exercise in the order of the copy, under the pupil's number,
// name and the code's digits; several pupils a page, nothing under 10
// points.
TEST(AnswerKey, EveryPupilsAnswersInTheOrderOfTheCopy) {
    if (!test_support::HavePdfToText())
        VX_GTEST_NEEDS("pdftotext (poppler-utils)");
    struct Case {
        const char* what;
        std::vector<TestSection> sections;
        int pupils;
        std::size_t mostPages;
    };
    const Case cases[] = {
        {"a class, four exercises",
         {Section(Kind::Puiss1, kLevelStandard, 4), Section(Kind::Regles, kLevelStandard, 4, 6),
          Section(Kind::Decomp, kLevelEasy, 3), Section(Kind::P10Nb, kLevelStandard, 4, 3)},
         30,
         6},
        {"fifty items a copy",
         {Section(Kind::Puiss1, kLevelDeep, 5), Section(Kind::Regles, kLevelStandard, 6),
          Section(Kind::NbP10, kLevelDeep, 6)},
         6,
         3},
        {"no names", {Section(Kind::Puiss2, kLevelEasy, 3)}, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const std::vector<TestVersion> versions = Versions(
            c.sections, c.pupils, 54,
            c.what == std::string("no names") ? std::vector<std::string>{} : ClassOf(c.pupils));
        MemorySink sink;
        ASSERT_TRUE(RenderAnswerKey(versions, QStringLiteral("Contrôle 4"), sink));
        const std::vector<PdfPage> pages =
            PdfWords(Saved(dir, QStringLiteral("key.pdf"), sink.bytes));
        ASSERT_FALSE(pages.empty());
        EXPECT_LE(pages.size(), c.mostPages);
        QString expected;
        for (std::size_t v = 0; v < versions.size(); ++v) {
            const TestVersion& version = versions[v];
            const std::size_t cut = version.ref.rfind('_');
            expected += QString::number(v + 1) + "." + Q(version.name) + "(" +
                        Q(version.ref.substr(cut + 1)) + ")";
            for (std::size_t k = 0; k < version.sections.size(); ++k) {
                expected += QStringLiteral("Ex.%1:").arg(k + 1);
                const auto& rows = version.sections[k].items;
                for (std::size_t r = 0; r < rows.size(); ++r) {
                    for (std::size_t i = 0; i < rows[r].size(); ++i) {
                        expected += QString::number(r + 1);
                        if (rows[r].size() > 1)
                            expected += QChar(u'a' + static_cast<char16_t>(i));
                        expected += Q(rows[r][i].a);
                    }
                }
            }
        }
        EXPECT_EQ(KeyText(pages).toStdString(), Squeezed(expected).toStdString());
        for (const PdfPage& page : pages) {
            EXPECT_TRUE(Joined(page.words).contains(QStringLiteral("Réponses")));
            for (const PdfWord& w : page.words)
                EXPECT_GE(w.height(), 10 * kWordHeight) << w.text.toStdString();
        }
    }
}

} // namespace
} // namespace vx
