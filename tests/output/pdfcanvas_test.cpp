// The PDF canvas paints what Qt's own PDF writer paints: pages read back by
// poppler hold the same words at the same places (to a fiftieth of a
// point) and look the same (pixels apart only where an edge falls across
// one), for the sheets of every kind at both print sizes with their
// corrections, a graded test, the table of primes, and a drawing of every
// sort a painter makes (fonts, colours, highlight, underline, lines, dashed
// lines, rects, paths, an image, a clip, a stretched text, a turned box).
// Its files open without a word of complaint from poppler. And a repeated
// line laid out once (a sheet's separators) is drawn exactly as when each
// is laid out on its own.
#include "output/markupdocument.h"
#include "output/pages.h"
#include "output/pdfcanvas.h"
#include "output/sheetlayout.h"
#include "sheets/evaluation.h"
#include "sheets/sheet.h"
#include "tests/output/pdfwords.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace vx {
namespace {

using test_support::PdfPage;
using test_support::PdfWord;
using test_support::PdfWords;

// Dots per inch for both writers, so a coordinate painted below is a 1200th of an inch: 1200 dots
// make 72 points. The 0.02 point allowed between words is thus a third of a dot.
constexpr int kDpi = 1200;

QPageLayout SheetPage(QPageLayout::Orientation orientation = QPageLayout::Portrait) {
    return QPageLayout(QPageSize(QPageSize::A4), orientation,
                       QMarginsF(kSheetMarginMm, kSheetMarginMm, kSheetMarginMm, kSheetMarginMm),
                       QPageLayout::Millimeter);
}

// Paints pages: `page` is called for each, `next` starts the next one.
using Painting = std::function<void(QPainter& painter, const std::function<void()>& next)>;

QByteArray WithQt(const Painting& paint, const QPageLayout& layout) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // At the end of the block the painter goes first and the writer after it, the reverse of
        // how they were made. Both must be gone before bytes is returned, since the end of a PDF
        // file, its cross-reference table and trailer, is written when painting ends.
        QPdfWriter writer(&buffer);
        writer.setPageLayout(layout);
        writer.setResolution(kDpi);
        QPainter painter(&writer);
        paint(painter, [&] { writer.newPage(); });
    }
    return bytes;
}

QByteArray WithCanvas(const Painting& paint, const QPageLayout& layout) {
    // The canvas stands outside the block, unlike the writer above, because its bytes are asked
    // for afterwards, once the painter has ended.
    PdfCanvas canvas(layout, kDpi, QStringLiteral("Essai"), QStringLiteral("Vexalor"));
    {
        QPainter painter(&canvas);
        paint(painter, [&] { canvas.newPage(); });
    }
    return canvas.bytes();
}

// The documents one after the other, as the sheets' PDF files have them.
Painting Documents(const std::vector<const QTextDocument*>& docs) {
    // The list is copied into the function but the documents are not: they must outlive each call.
    // ExpectAlike calls it twice, once per writer, so first is kept inside and starts afresh each
    // time.
    return [docs](QPainter& painter, const std::function<void()>& next) {
        bool first = true;
        for (const QTextDocument* doc : docs) {
            const PagedDocument pages(*doc, A4PrintableArea());
            for (int i = 0; i < pages.pageCount(); ++i) {
                // next comes before each page except the very first of the whole run, not of each
                // document: a question of two pages and a correction of one call it twice and make
                // three pages.
                if (!first)
                    next();
                first = false;
                pages.paintPage(painter, i, kDpi, kDpi);
            }
        }
    };
}

// Rows lie one after the other with no gap, so pixel (x, y) is byte y * width + x and two pictures
// of equal size can be compared byte by byte.
struct Gray {
    int width = 0;
    int height = 0;
    QByteArray pixels;
};

// The pages as poppler renders them, in grey at 100 dots per inch.
std::vector<Gray> Pictures(const QString& pdf, const QString& stem) {
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"), pdf, stem});
    p.waitForFinished(120000);
    std::vector<Gray> pages;
    for (int n = 1;; ++n) {
        QImage image;
        bool found = false;
        // pdftoppm pads the number to suit the length of the file: page 3 may be -3, -03 or -003.
        // The three widths are tried in turn, and the first number found under none of them ends
        // the list.
        for (const QString& name :
             {QStringLiteral("%1-%2.pgm").arg(stem).arg(n),
              QStringLiteral("%1-%2.pgm").arg(stem).arg(n, 2, 10, QChar('0')),
              QStringLiteral("%1-%2.pgm").arg(stem).arg(n, 3, 10, QChar('0'))}) {
            if (image.load(name)) {
                found = true;
                break;
            }
        }
        if (!found)
            break;
        const QImage g = image.convertToFormat(QImage::Format_Grayscale8);
        Gray page{g.width(), g.height(), {}};
        // QImage pads a row to a multiple of four bytes, so just the first width bytes are taken:
        // a row of 827 pixels occupies 828 bytes, and the spare one must not be compared.
        for (int y = 0; y < g.height(); ++y)
            page.pixels.append(reinterpret_cast<const char*>(g.constScanLine(y)), g.width());
        pages.push_back(std::move(page));
    }
    return pages;
}

// What poppler says on its error output about the file: nothing, for a
// sound one.
QString Complaints(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardError());
}

bool HavePoppler() {
    return test_support::HavePdfToText() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

// Qt's writer copies a no-break space as a plain one, at which pdftotext
// ends a word; the canvas copies it as itself. The canvas's words are cut
// there to be compared, their edges inside the word left unknown (NaN).
std::vector<PdfWord> CutAtNoBreakSpaces(const std::vector<PdfWord>& words) {
    std::vector<PdfWord> cut;
    for (const PdfWord& word : words) {
        const QStringList pieces = word.text.split(QChar(0x00A0), Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            PdfWord piece = word;
            piece.text = pieces[i];
            if (i > 0)
                piece.x0 = std::nan("");
            if (i + 1 < pieces.size())
                piece.x1 = std::nan("");
            cut.push_back(piece);
        }
    }
    return cut;
}

// Paints with both and compares what poppler reads and sees.
void ExpectAlike(const Painting& paint, const QPageLayout& layout = SheetPage()) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString qt = dir.filePath(QStringLiteral("qt.pdf"));
    const QString ours = dir.filePath(QStringLiteral("ours.pdf"));
    for (const auto& [path, bytes] :
         {std::pair{qt, WithQt(paint, layout)}, std::pair{ours, WithCanvas(paint, layout)}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    EXPECT_EQ(Complaints(ours), QString());

    const std::vector<PdfPage> expected = PdfWords(qt);
    const std::vector<PdfPage> actual = PdfWords(ours);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t p = 0; p < expected.size(); ++p) {
        SCOPED_TRACE(testing::Message() << "page " << p + 1);
        EXPECT_EQ(actual[p].width, expected[p].width);
        EXPECT_EQ(actual[p].height, expected[p].height);
        const std::vector<PdfWord> words = CutAtNoBreakSpaces(actual[p].words);
        ASSERT_EQ(words.size(), expected[p].words.size());
        for (std::size_t w = 0; w < expected[p].words.size(); ++w) {
            const auto& a = words[w];
            const auto& e = expected[p].words[w];
            ASSERT_EQ(a.text, e.text);
            if (!std::isnan(a.x0)) {
                EXPECT_NEAR(a.x0, e.x0, 0.02) << a.text.toStdString();
            }
            if (!std::isnan(a.x1)) {
                EXPECT_NEAR(a.x1, e.x1, 0.02) << a.text.toStdString();
            }
            EXPECT_NEAR(a.y0, e.y0, 0.02) << a.text.toStdString();
            EXPECT_NEAR(a.y1, e.y1, 0.02) << a.text.toStdString();
        }
    }

    const std::vector<Gray> before = Pictures(qt, dir.filePath(QStringLiteral("qt")));
    const std::vector<Gray> after = Pictures(ours, dir.filePath(QStringLiteral("ours")));
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t p = 0; p < before.size(); ++p) {
        ASSERT_EQ(after[p].width, before[p].width);
        ASSERT_EQ(after[p].height, before[p].height);
        // A glyph's or a box's edge that falls right on a pixel's border may
        // shade that pixel differently; anything more is a difference seen.
        int apart = 0;
        for (qsizetype i = 0; i < before[p].pixels.size(); ++i) {
            const int d = std::abs(static_cast<unsigned char>(before[p].pixels[i]) -
                                   static_cast<unsigned char>(after[p].pixels[i]));
            apart += d > 64;
        }
        EXPECT_LT(apart, before[p].width * before[p].height / 2000)
            << "page " << p + 1 << ": " << apart << " pixels apart";
    }
}

struct SheetCase {
    Kind kind;
    int level;
    bool large;
};

class PdfCanvasSheets : public testing::TestWithParam<SheetCase> {};

TEST_P(PdfCanvasSheets, PaintsAsQtsOwnWriter) {
    if (!HavePoppler())
        GTEST_SKIP() << "pdftotext and pdftoppm (poppler-utils) are needed";
    const SheetCase c = GetParam();
    SheetSettings settings;
    settings.questions = 40;
    settings.level = c.level;
    settings.notation = Notation::French;
    Rng rng(20261216);
    const Sheet sheet = NewSheet(c.kind, settings, rng);
    const SheetStyle style{c.large};
    std::vector<std::unique_ptr<QTextDocument>> docs;
    docs.push_back(SheetDocument(sheet, Side::Question, style));
    if (!sheet.correction.empty())
        docs.push_back(SheetDocument(sheet, Side::Correction, style));
    SCOPED_TRACE(sheet.ref);
    ExpectAlike(Documents({docs.front().get(), docs.back().get()}));
}

// Levels and sizes are spread over the kinds rather than crossed with them; each case starts
// poppler's programs five times. Regles appears twice, so one kind is seen at both sizes.
INSTANTIATE_TEST_SUITE_P(EveryKind, PdfCanvasSheets,
                         testing::Values(SheetCase{Kind::Puiss1, kLevelStandard, false},
                                         SheetCase{Kind::Puiss2, kLevelDeep, true},
                                         SheetCase{Kind::Regles, kLevelStandard, false},
                                         SheetCase{Kind::Regles, kLevelEasy, true},
                                         SheetCase{Kind::Decomp, kLevelDeep, false},
                                         SheetCase{Kind::P10Nb, kLevelDeep, true},
                                         SheetCase{Kind::NbP10, kLevelEasy, false},
                                         SheetCase{Kind::Table, kLevelStandard, false}));

TEST(PdfCanvas, PaintsAGradedTestAsQtsOwnWriter) {
    if (!HavePoppler())
        GTEST_SKIP() << "pdftotext and pdftoppm (poppler-utils) are needed";
    TestPlan plan;
    for (const Kind kind : {Kind::Puiss1, Kind::Regles, Kind::P10Nb, Kind::Decomp}) {
        TestSection section;
        section.kind = kind;
        section.questions = 6;
        plan.sections.push_back(section);
    }
    Rng session(7);
    const TestVersion version =
        GenerateTest(plan, DrawTestReferences(plan.sections, 1, session).front(), "Léa Martin");
    const auto question = SheetDocument(version, Side::Question, {});
    const auto correction = SheetDocument(version, Side::Correction, {true});
    ExpectAlike(Documents({question.get(), correction.get()}));
}

TEST(PdfCanvas, PaintsEverySortOfDrawingAsQtsOwnWriter) {
    if (!HavePoppler())
        GTEST_SKIP() << "pdftotext and pdftoppm (poppler-utils) are needed";
    const Painting drawing = [](QPainter& painter, const std::function<void()>& next) {
        QFont sans(QStringLiteral("Arial"));
        sans.setPixelSize(160);
        painter.setFont(sans);
        painter.drawText(QPointF(200, 400), QStringLiteral("Grille de correction : Léa, Noé"));
        QFont bold = sans;
        bold.setBold(true);
        bold.setUnderline(true);
        painter.setFont(bold);
        painter.setPen(QColor(200, 0, 0));
        painter.drawText(QPointF(200, 700), QStringLiteral("Exercice 1 (2,5 points)"));
        QFont serif(QStringLiteral("Times New Roman"));
        serif.setPixelSize(200);
        serif.setItalic(true);
        serif.setStrikeOut(true);
        painter.setFont(serif);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(200, 1000), QStringLiteral("Écrire sous la forme × 0,032"));
        // Exponents written as characters: Arial has no ⁵, a fallback font
        // draws it.
        painter.setFont(sans);
        painter.drawText(QPointF(5000, 1000), QStringLiteral("10⁻³ × 2⁵"));
        painter.fillRect(QRectF(200, 1200, 3000, 250), Qt::yellow);
        painter.setPen(QPen(Qt::black, 6));
        painter.drawRect(QRectF(3500, 1200, 2000, 900));
        painter.drawLine(QLineF(200, 2500, 8000, 2500));
        painter.setPen(QPen(Qt::blue, 0));
        painter.drawLine(QLineF(200, 2700, 8000, 2900));
        QPainterPath path;
        path.moveTo(600, 3200);
        path.cubicTo(1500, 2800, 2500, 4200, 3400, 3200);
        path.closeSubpath();
        painter.setBrush(QColor(0, 128, 0));
        painter.drawPath(path);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(4000, 3000, 1200, 800));
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        for (int x = 0; x < 40; ++x)
            image.setPixelColor(x, x / 2, Qt::darkMagenta);
        painter.drawImage(QRectF(6000, 3000, 1600, 800), image);
        painter.save();
        painter.setClipRect(QRectF(200, 4400, 1500, 300));
        painter.setFont(sans);
        painter.drawText(QPointF(200, 4600), QStringLiteral("Un nom trop long pour sa case"));
        painter.restore();
        // Dashed lines (the cutting lines between slips), thick enough that
        // dashes drawn solid would show.
        painter.setPen(QPen(Qt::black, 60, Qt::DashLine));
        painter.drawLine(QLineF(200, 5200, 8000, 5200));
        QPen dotted(Qt::darkGray, 40, Qt::CustomDashLine, Qt::FlatCap);
        dotted.setDashPattern({3, 5});
        dotted.setDashOffset(2);
        painter.setPen(dotted);
        painter.drawRect(QRectF(200, 5500, 7800, 700));
        painter.setPen(QPen(Qt::black, 60));
        painter.drawLine(QLineF(200, 6500, 8000, 6500));
        next();
        painter.save();
        painter.translate(2000, 3000);
        painter.scale(2, 1.5);
        painter.setFont(sans);
        painter.drawText(QPointF(0, 0), QStringLiteral("Corrigé"));
        painter.rotate(-30);
        painter.fillRect(QRectF(0, 300, 800, 200), QColor(255, 255, 0));
        painter.restore();
        painter.drawText(QRectF(0, 6000, 9000, 400), Qt::AlignRight | Qt::AlignBottom,
                         QStringLiteral("P1_070319 - Corrigé 2/2"));
    };
    ExpectAlike(drawing);
    ExpectAlike(drawing, SheetPage(QPageLayout::Landscape));
}

// The sheet with each separator of a format of its own (a property that
// changes nothing drawn), so that each is laid out apart.
std::unique_ptr<QTextDocument> Unshared(const QTextDocument& doc) {
    std::unique_ptr<QTextDocument> copy(doc.clone());
    QTextCursor cursor(copy.get());
    int n = 0;
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next(), ++n) {
        cursor.setPosition(block.position());
        // length() counts the paragraph mark, so 1 is taken off to stop at the end of the text: a
        // block at 10 holding "abc" has length 4 and is selected from 10 to 13. An empty block
        // selects nothing.
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        QTextCharFormat mark;
        mark.setProperty(QTextFormat::UserProperty + 500, n);
        cursor.mergeCharFormat(mark);
    }
    return copy;
}

QImage Page(const PagedDocument& pages, int index) {
    const qreal dpi = 150;
    // The area is in hundredths of a millimetre, 2540 to the inch: a width of 19,000 would give
    // 19,000 / 2540 * 150 = 1122 pixels.
    QImage image(qRound(pages.area().width / 2540.0 * dpi),
                 qRound(pages.area().height / 2540.0 * dpi), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    pages.paintPage(painter, index, dpi, dpi);
    return image;
}

TEST(PagedDocument, ALineLaidOutOnceIsDrawnAsEachLaidOutApart) {
    Rng rng(11);
    for (const bool large : {false, true}) {
        SheetSettings settings;
        settings.questions = 40;
        settings.separator = 200;
        const Sheet sheet = NewSheet(Kind::Regles, settings, rng);
        for (const Side side : {Side::Question, Side::Correction}) {
            SCOPED_TRACE(sheet.ref + (large ? " large" : ""));
            const auto doc = SheetDocument(sheet, side, {large});
            const PagedDocument shared(*doc, A4PrintableArea());
            const PagedDocument apart(*Unshared(*doc), A4PrintableArea());
            EXPECT_GT(shared.sharedLines(), 30);
            EXPECT_EQ(apart.sharedLines(), 0);
            ASSERT_EQ(shared.pageCount(), apart.pageCount());
            for (int i = 0; i < shared.pageCount(); ++i)
                EXPECT_TRUE(Page(shared, i) == Page(apart, i)) << "page " << i + 1;
        }
    }
}

TEST(PagedDocument, ARepeatedParagraphThatWrapsIsLaidOutEachTime) {
    // Too long for one line: each copy keeps its own text and lines.
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextBlockFormat fixed;
    fixed.setLineHeight(20, QTextBlockFormat::FixedHeight);
    cursor.setBlockFormat(fixed);
    const QString paragraph =
        QStringLiteral("Écrire sous la forme d'une seule puissance. ").repeated(8);
    for (int i = 0; i < 3; ++i) {
        cursor.insertText(paragraph);
        cursor.insertBlock(fixed);
    }
    const PagedDocument pages(doc, A4PrintableArea());
    EXPECT_EQ(pages.sharedLines(), 0);
    const std::unique_ptr<QTextDocument> apart = Unshared(doc);
    const PagedDocument reference(*apart, A4PrintableArea());
    EXPECT_TRUE(Page(pages, 0) == Page(reference, 0));
}

} // namespace
} // namespace vx
