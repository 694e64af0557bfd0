// The answer slips of a series of questions flash and their correction,
// read back as a teacher reads them: on each slip the code and every
// number with a box big enough to write in, so many slips a page; on the
// correction every question with its answer, in order; the same pages
// printed to a PDF file; a file that cannot be written says why and leaves
// nothing.
#include "output/flashslips.h"
#include "output/pages.h"
#include "output/printing.h"
#include "tests/output/pdfwords.h"
#include "tests/support/ci_skip.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace vx {
namespace {

using test_support::PdfPage;
using test_support::PdfWord;
using test_support::PdfWords;

constexpr double kPointsPerMm = 72 / 25.4;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

QString Squeezed(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

QString Text(const PdfPage& page) {
    QString text;
    for (const PdfWord& w : page.words)
        text += w.text;
    return Squeezed(text);
}

std::string Superscript(int n) {
    static const char* const kDigits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    return n < 10 ? kDigits[n] : Superscript(n / 10) + kDigits[n % 10];
}

// Digits in groups of three from the right, as the sheets print numbers.
std::string Grouped(std::uint64_t n) {
    std::string digits = std::to_string(n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), " ");
    return digits;
}

// A series of `count` powers "bᵉ" with their values, each worked out here,
// and a long decomposition whose answer cannot share the question's line.
FlashSeries Series(const std::string& code, int count, int shift = 0) {
    FlashSeries series;
    series.code = code;
    for (int i = 0; i < count; ++i) {
        FlashQuestion q;
        q.number = i + 1;
        q.instruction = "Calculer";
        const int base = 2 + (i + shift) % 9;
        const int exponent = 2 + (i + shift) % 4;
        std::uint64_t value = 1;
        for (int e = 0; e < exponent; ++e)
            value *= static_cast<std::uint64_t>(base);
        q.item = {std::to_string(base) + Superscript(exponent), Grouped(value)};
        series.questions.push_back(q);
    }
    if (count >= 3) {
        series.questions[2].kind = Kind::Decomp;
        series.questions[2].item = {
            "2 329 089 562 800",
            "2" + Superscript(4) + " × 3" + Superscript(3) + " × 5" + Superscript(2) + " × 7" +
                Superscript(2) + " × 11 × 13 × 17 × 19 × 23 × 29 × 31 × 37 × 41 × 43 × 47 × 53"};
    }
    return series;
}

FlashSlips Slips(std::vector<FlashSeries> series, int copies = 0) {
    FlashSlips slips;
    slips.series = std::move(series);
    slips.copies = copies;
    return slips;
}

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The words of one slip, its top at `top` and `height` points high.
std::vector<PdfWord> Band(const PdfPage& page, double top, double height) {
    std::vector<PdfWord> words;
    for (const PdfWord& w : page.words) {
        if (w.centre() >= top && w.centre() < top + height)
            words.push_back(w);
    }
    return words;
}

// What a slip of the series shows: its title, its code and its numbers.
void ExpectSlip(const std::vector<PdfWord>& words, const FlashSeries& series) {
    QStringList texts;
    for (const PdfWord& w : words)
        texts << w.text;
    const QString all = texts.join(' ');
    EXPECT_TRUE(all.contains(QStringLiteral("Feuille de réponses"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Nom :"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Classe :"))) << all.toStdString();
    EXPECT_EQ(texts.count(Q(series.code)), 1) << all.toStdString();
    for (const FlashQuestion& q : series.questions)
        EXPECT_EQ(texts.count(QString::number(q.number) + '.'), 1) << q.number;
}

// Slips take so many a page that each box keeps at least 8 mm of height (its
// numbers a row apart) and a third of the page's width; a series of any
// length gets its code and every number on each slip, and the slips of
// each series begin on a page of their own.
TEST(FlashSlips, EverySlipHasItsCodeAndNumbersWithRoomToWrite) {
    if (!test_support::HavePdfToText())
        VX_GTEST_NEEDS("pdftotext (poppler-utils)");
    struct Case {
        int questions;
        int perPage;
    };
    const Case cases[] = {{1, 8}, {5, 6}, {10, 4}, {12, 4}, {20, 2}, {30, 2}, {40, 1}, {60, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.questions);
        EXPECT_EQ(SlipsPerPage(c.questions), c.perPage);
        QTemporaryDir dir;
        // Two panels, the second with one slip more than a page holds.
        const std::vector<FlashSeries> series = {Series("QFP1F5_O000001", c.questions),
                                                 Series("QFP1F5_O000002", c.questions, 3)};
        FlashSlips slips = Slips(series, c.perPage + 1);
        const QString path = dir.filePath("slips.pdf");
        QString error;
        ASSERT_TRUE(WriteFlashSlipsPdf(slips, path, dir.filePath("cor.pdf"), &error))
            << error.toStdString();
        const std::vector<PdfPage> pages = PdfWords(path);
        ASSERT_EQ(pages.size(), 4U);
        for (std::size_t p = 0; p < pages.size(); ++p) {
            const FlashSeries& own = series[p / 2];
            const int onPage = p % 2 == 0 ? c.perPage : 1;
            // The page's area is its height less the margins, cut in equal
            // bands.
            const double area = pages[p].height - 20 * kPointsPerMm;
            const double band = area / c.perPage;
            for (int s = 0; s < c.perPage; ++s) {
                SCOPED_TRACE(s);
                const std::vector<PdfWord> words =
                    Band(pages[p], 10 * kPointsPerMm + s * band, band);
                if (s < onPage)
                    ExpectSlip(words, own);
                else
                    EXPECT_TRUE(words.empty());
            }
            // Numbers one under the other a row apart, columns a third of
            // the page apart.
            const auto at = [&](int number) {
                for (const PdfWord& w : pages[p].words) {
                    if (w.text == QString::number(number) + '.')
                        return w;
                }
                ADD_FAILURE() << "no number " << number;
                return PdfWord{};
            };
            if (c.questions >= 2) {
                const int rows = (c.questions + 2) / 3;
                const double pitch = rows > 1 ? at(2).y0 - at(1).y0 : 10 * kPointsPerMm;
                EXPECT_GE(pitch, 9.5 * kPointsPerMm);
                if (c.questions > rows) {
                    EXPECT_GE(at(rows + 1).x0 - at(1).x0, 60 * kPointsPerMm);
                }
            }
        }
    }
}

// The words under a page's head and over its foot in reading order: down
// the left column then the right one when the numbers stand in two.
QString Body(const PdfPage& page) {
    static const QRegularExpression number(QStringLiteral("^\\d+\\.$"));
    const double middle = page.width / 2;
    const bool twoColumns =
        std::any_of(page.words.begin(), page.words.end(), [&](const PdfWord& w) {
            return w.x0 > middle && number.match(w.text).hasMatch();
        });
    std::vector<PdfWord> words;
    for (const PdfWord& w : page.words) {
        if (w.y0 > 20 * kPointsPerMm && w.y1 < page.height - 14 * kPointsPerMm)
            words.push_back(w);
    }
    const auto column = [&](const PdfWord& w) { return twoColumns && w.x0 > middle ? 1 : 0; };
    std::stable_sort(words.begin(), words.end(), [&](const PdfWord& a, const PdfWord& b) {
        if (column(a) != column(b))
            return column(a) < column(b);
        return a.centre() + 2 < b.centre() ||
               (std::abs(a.centre() - b.centre()) <= 2 && a.x0 < b.x0);
    });
    QString text;
    for (const PdfWord& w : words)
        text += w.text;
    return Squeezed(text);
}

// The correction gives every question after its number and its answer after
// it, in order, the long one whole on lines of its own; each series its own
// pages under "Corrigé" and its code.
TEST(FlashSlips, TheCorrectionGivesEveryAnswerInOrder) {
    if (!test_support::HavePdfToText())
        VX_GTEST_NEEDS("pdftotext (poppler-utils)");
    // And a series as the window draws one: ten questions of every
    // exercise kind at the deepest level, mixed, in the point notation.
    FlashPlan mix;
    mix.shuffle = true;
    for (const Kind kind :
         {Kind::Puiss1, Kind::Puiss2, Kind::Decomp, Kind::P10Nb, Kind::NbP10, Kind::Regles})
        mix.sections.push_back({kind, kLevelDeep, 10});
    Rng session(32);
    const FlashSeries drawn = GenerateFlash(DrawFlashCode(mix, session), Notation::Point);
    for (const int questions : {1, 2, 10, 60}) {
        SCOPED_TRACE(questions);
        QTemporaryDir dir;
        std::vector<FlashSeries> series = {Series("QF10_P1F2_070319", questions),
                                           Series("QF10_P1F2_070320", questions, 5)};
        if (questions == 60)
            series.push_back(drawn);
        const QString path = dir.filePath("cor.pdf");
        QString error;
        ASSERT_TRUE(WriteFlashSlipsPdf(Slips(series), dir.filePath("slips.pdf"), path, &error))
            << error.toStdString();
        const std::vector<PdfPage> pages = PdfWords(path);
        std::size_t page = 0;
        for (const FlashSeries& s : series) {
            QString expected, read;
            for (const FlashQuestion& q : s.questions)
                expected += QString::number(q.number) + '.' + Q(q.item.q) + '=' + Q(q.item.a);
            const QString head = Squeezed(QStringLiteral("Corrigé Code : ") + Q(s.code));
            const std::size_t first = page;
            for (; page < pages.size() && Text(pages[page]).startsWith(head); ++page)
                read += Body(pages[page]);
            EXPECT_GT(page, first) << "no page of " << s.code;
            EXPECT_EQ(read.toStdString(), Squeezed(expected).toStdString());
        }
        EXPECT_EQ(page, pages.size());
    }
}

// Printing paints the same pages: to a PDF file as the print dialog makes
// one, the slips then the correction, word for word as the exported files,
// though at the printer's resolution.
TEST(FlashSlips, PrintingPaintsTheExportedPages) {
    if (!test_support::HavePdfToText())
        VX_GTEST_NEEDS("pdftotext (poppler-utils)");
    QTemporaryDir dir;
    const FlashSlips slips =
        Slips({Series("QFP1F5PNF5_M070319", 10), Series("QFP1F5PNF5_M112233", 10, 1)}, 6);
    const QString slipsPath = dir.filePath("slips.pdf");
    const QString correctionPath = dir.filePath("cor.pdf");
    QString error;
    ASSERT_TRUE(WriteFlashSlipsPdf(slips, slipsPath, correctionPath, &error));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = dir.filePath("printed.pdf");
    printer.setOutputFileName(printed);
    PrinterTarget target(printer);
    ASSERT_TRUE(PrintFlashSlips(slips, target, &error)) << error.toStdString();
    ASSERT_TRUE(target.finish(&error)) << error.toStdString();
    std::vector<PdfPage> exported = PdfWords(slipsPath);
    const std::vector<PdfPage> correction = PdfWords(correctionPath);
    exported.insert(exported.end(), correction.begin(), correction.end());
    const std::vector<PdfPage> pages = PdfWords(printed);
    ASSERT_EQ(pages.size(), exported.size());
    ASSERT_EQ(pages.size(), 6U);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        ASSERT_EQ(pages[p].words.size(), exported[p].words.size());
        for (std::size_t w = 0; w < pages[p].words.size(); ++w) {
            EXPECT_EQ(pages[p].words[w].text, exported[p].words[w].text);
            EXPECT_NEAR(pages[p].words[w].x0, exported[p].words[w].x0, 1.5);
            EXPECT_NEAR(pages[p].words[w].y0, exported[p].words[w].y0, 1.5);
        }
    }
}

// A printer that takes jobs on an image and fails where it is told to.
class FailingPrinter : public PrintTarget {
public:
    int failAtJob = -1;  // the job (from 0) that cannot start
    int failAtPage = -1; // the page (from 0, over all jobs) that cannot start
    QStringList begun;
    int ended = 0;

    PageArea printableArea() const override { return A4PrintableArea(); }
    qreal dpiX() const override { return image_.logicalDpiX(); }
    qreal dpiY() const override { return image_.logicalDpiY(); }
    QPainter* beginJob(const QString& title, QString* error) override {
        if (begun.size() == failAtJob) {
            fail(error);
            return nullptr;
        }
        begun << title;
        ++page_;
        painter_ = std::make_unique<QPainter>(&image_);
        return painter_.get();
    }
    bool newPage(QString* error) override {
        if (++page_ != failAtPage)
            return true;
        fail(error);
        return false;
    }
    bool endJob(QString*) override {
        painter_.reset();
        ++ended;
        return true;
    }

private:
    static void fail(QString* error) {
        if (error)
            *error = QStringLiteral("imprimante hors ligne");
    }

    QImage image_{400, 560, QImage::Format_RGB32};
    std::unique_ptr<QPainter> painter_;
    int page_ = -1;
};

// A printer that fails says why; the jobs not begun are not printed, the
// one begun is ended.
TEST(FlashSlips, APrinterThatFailsSaysWhy) {
    struct Case {
        const char* what;
        int job;
        int page;
        int begun;
    };
    const Case cases[] = {
        {"the slips cannot start", 0, -1, 0},
        {"the correction cannot start", 1, -1, 1},
        {"the second page of slips", -1, 1, 1},
    };
    const FlashSlips slips = Slips({Series("QFP1F5_M000001", 10), Series("QFP1F5_M000002", 10)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FailingPrinter printer;
        printer.failAtJob = c.job;
        printer.failAtPage = c.page;
        QString error;
        EXPECT_FALSE(PrintFlashSlips(slips, printer, &error));
        EXPECT_EQ(error, QStringLiteral("imprimante hors ligne"));
        EXPECT_EQ(printer.begun.size(), c.begun);
        EXPECT_EQ(printer.ended, c.begun);
    }
}

// A file that cannot be made says which and why, and neither file is
// written: an older slips file beside it stays as it was. Slips that cannot
// be drawn are refused the same way.
TEST(FlashSlips, AFailedWriteLeavesEveryFileAsItWas) {
    QTemporaryDir dir;
    const QString slipsPath = dir.filePath("QF.pdf");
    {
        QFile old(slipsPath);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older slips");
    }
    const QString missing = dir.filePath("absent/QF_Cor.pdf");
    struct Case {
        const char* what;
        FlashSlips slips;
        QString correction;
        int code;
    };
    FlashSeries empty = Series("QF1_P1_000001", 0);
    FlashSeries tooLong = Series("QF1_P1_000001", kFlashQuestionsRange.max + 1);
    const Case cases[] = {
        {"a folder that does not exist", Slips({Series("QF10_P1_000001", 10)}), missing, ENOENT},
        {"no series", Slips({}), dir.filePath("QF_Cor.pdf"), kLayoutFailed},
        {"no question", Slips({empty}), dir.filePath("QF_Cor.pdf"), kLayoutFailed},
        {"too many questions", Slips({tooLong}), dir.filePath("QF_Cor.pdf"), kLayoutFailed},
        {"negative copies", Slips({Series("QF10_P1_000001", 10)}, -1), dir.filePath("QF_Cor.pdf"),
         kLayoutFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileError why;
        EXPECT_FALSE(WriteFlashSlipsPdf(c.slips, slipsPath, c.correction, &why));
        EXPECT_EQ(why.code, c.code);
        QString message;
        EXPECT_FALSE(WriteFlashSlipsPdf(c.slips, slipsPath, c.correction, &message));
        EXPECT_TRUE(message.contains(FrenchReason(c.code))) << message.toStdString();
        EXPECT_EQ(Contents(slipsPath), QByteArray("older slips"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("QF.pdf")});
    }
}

TEST(FlashSlips, FilesAreNamedAsTheSheetsBundles) {
    EXPECT_EQ(FlashSlipsName(Slips({Series("QF10_P1F2_070319", 1)})),
              QStringLiteral("QF10_P1F2_070319"));
    EXPECT_EQ(FlashSlipsName(Slips({Series("QFP1F5_M000001", 1), Series("QFP1F5_M000002", 1),
                                    Series("QFP1F5_M000003", 1)})),
              QStringLiteral("QFP1F5_M000001-QFP1F5_M000003"));
}

} // namespace
} // namespace vx
