// The text of the PDF canvas's files as readers other than ours read it:
// the information strings whole, whatever bytes their UTF-16 holds (pdfinfo,
// qpdf); the text copied as it was drawn, whichever glyph drew each
// character (pdftotext); and text in a font that cannot be embedded (a
// damaged one, one whose licence forbids it) still shown, through the
// canvas and through the layout threads, which no exception leaves.
#include "output/fontfile.h"
#include "output/pdf.h"
#include "output/pdfcanvas.h"
#include "tests/output/pdfwords.h"
#include "tests/support/ci_skip.h"
#include "tests/support/damaged_font.h"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace vx {
namespace {

constexpr int kDpi = 1200;

bool Have(const char* program) {
    return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
}

QString Output(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One line of text a line, in `font`, each at its own height.
QByteArray Painted(const QString& title, const QStringList& lines, const QFont& font) {
    PdfCanvas canvas(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                 QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter),
                     kDpi, title, title);
    {
        QPainter painter(&canvas);
        painter.setFont(font);
        qreal y = 400;
        for (const QString& line : lines) {
            painter.drawText(QPointF(200, y), line);
            y += 400;
        }
    }
    return canvas.bytes();
}

QString Saved(const QTemporaryDir& dir, const QByteArray& bytes) {
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

QFont Sans(int pixels = 160) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    return font;
}

// The entry `key` of the file's information dictionary as qpdf decodes it.
QString QpdfInfo(const QString& pdf, const QString& key) {
    const QJsonDocument json = QJsonDocument::fromJson(
        Output(QStringLiteral("qpdf"),
               {QStringLiteral("--json=2"), QStringLiteral("--json-key=qpdf"), pdf})
            .toUtf8());
    const QJsonObject objects = json.object()[QStringLiteral("qpdf")].toArray()[1].toObject();
    const QString info = objects[QStringLiteral("trailer")]
                             .toObject()[QStringLiteral("value")]
                             .toObject()[QStringLiteral("/Info")]
                             .toString();
    const QString value = objects[QStringLiteral("obj:") + info]
                              .toObject()[QStringLiteral("value")]
                              .toObject()[key]
                              .toString();
    // qpdf writes a text string as "u:" and its characters.
    return value.startsWith(QStringLiteral("u:")) ? value.mid(2) : QStringLiteral("?") + value;
}

QString PdfinfoTitle(const QString& pdf) {
    const QStringList lines =
        Output(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf})
            .split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("Title:")))
            return line.mid(6).trimmed();
    }
    return QStringLiteral("(no title)");
}

// Titles whose UTF-16 holds bytes a literal string would have to escape:
// a carriage return (č is 01 0D), a line feed (Ċ), parentheses and a
// backslash (Ĩ ĩ Ŝ, and as themselves), and characters beyond the BMP.
TEST(PdfFonts, InformationStringsReadBackWhole) {
    if (!Have("pdfinfo") || !Have("qpdf"))
        VX_GTEST_NEEDS("pdfinfo (poppler-utils) and qpdf");
    const QStringList titles = {
        QStringLiteral("Tomáš Čech č"),
        QStringLiteral("Ċ ĉ Ĩ ĩ Ŝ"),
        QStringLiteral("Devoir (2) : a\\b)"),
        QStringLiteral("Clé 🔑 𝄞 de sol"),
    };
    for (const QString& title : titles) {
        SCOPED_TRACE(title.toStdString());
        QTemporaryDir dir;
        const QString pdf = Saved(dir, Painted(title, {QStringLiteral("x")}, Sans()));
        EXPECT_EQ(PdfinfoTitle(pdf), title);
        EXPECT_EQ(QpdfInfo(pdf, QStringLiteral("/Title")), title);
        EXPECT_EQ(QpdfInfo(pdf, QStringLiteral("/Creator")), title);
        EXPECT_EQ(QpdfInfo(pdf, QStringLiteral("/Producer")), QStringLiteral("Vexalor"));
    }
}

// The text as pdftotext copies it, as pdftotext itself normalises it:
// runs of blanks as one space (a no-break space between words too), and
// the embedding marks it puts around text read right to left (U+202A to
// U+202C) left out.
QString Copied(QString text) {
    static const QRegularExpression marks(QStringLiteral("[\\x{202A}-\\x{202C}]"));
    static const QRegularExpression blanks(QStringLiteral("[ \\t\\x{00A0}]+"));
    return text.remove(marks).replace(blanks, QStringLiteral(" ")).trimmed();
}

// Lines drawn in one file, in this order: the name with a right-to-left
// override comes first, so that a zero-width glyph drawn for it is drawn
// again later for other characters; a glyph drawn for different texts
// (the space for a no-break space, the missing glyph for two ideographs);
// a glyph for several characters (a ligature, a letter and its combining
// mark); marks and letters that Liberation Sans lacks, from a fallback font.
TEST(PdfFonts, CopiedTextIsTheTextDrawn) {
    if (!Have("pdftotext"))
        VX_GTEST_NEEDS("pdftotext (poppler-utils)");
    struct Line {
        const char* family;
        QString text;
    };
    const std::vector<Line> lines = {
        {"Liberation Sans", QStringLiteral("Léa \u202EMartin\u202C Dupont")},
        {"Liberation Sans", QStringLiteral("Noé Dubois")},
        {"Liberation Sans", QStringLiteral("Zoe\u0308 et Zoë")},
        {"Liberation Sans", QStringLiteral("Nguyễn Văn Ánh")},
        {"Liberation Sans", QStringLiteral("Vie\u0323\u0302t")},
        {"Liberation Sans", QStringLiteral("mot\u200Bcoupé")},
        {"Liberation Sans", QStringLiteral("Note\u00A0: 12 / 20")},
        {"Liberation Sans", QStringLiteral("王 漢字")},
        {"Liberation Sans", QStringLiteral("שלום עולם")},
        {"DejaVu Sans", QStringLiteral("fin fluor affiche")},
        {"DejaVu Sans", QStringLiteral("Zoe\u0308 ﬁn")},
    };
    PdfCanvas canvas(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                 QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter),
                     kDpi, QStringLiteral("Noms"), QStringLiteral("Vexalor"));
    {
        QPainter painter(&canvas);
        qreal y = 400;
        for (const Line& line : lines) {
            QFont font(QString::fromLatin1(line.family));
            font.setPixelSize(160);
            painter.setFont(font);
            painter.drawText(QPointF(200, y), line.text);
            y += 400;
        }
    }
    QTemporaryDir dir;
    const QString pdf = Saved(dir, canvas.bytes());
    QStringList copied = Output(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                             .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    copied.removeAll(QStringLiteral("\f"));
    ASSERT_EQ(copied.size(), static_cast<qsizetype>(lines.size()))
        << copied.join('\n').toStdString();
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(Copied(copied[static_cast<qsizetype>(i)]), Copied(lines[i].text));
}

// How much of the page poppler renders dark: text drawn shows.
int DarkPixels(const QString& pdf, const QTemporaryDir& dir) {
    return test_support::DarkPixels(pdf, dir.filePath(QStringLiteral("page")), 50);
}

struct LoadedFont {
    int id = -1;
    QString family;
    ~LoadedFont() {
        if (id >= 0)
            QFontDatabase::removeApplicationFont(id);
    }
};

// Fonts the canvas cannot embed as they are: text in them is drawn all the
// same, by the file and by WritePdf's layout, and copies as written where
// the font's outlines could be read.
TEST(PdfFonts, TextInAFontThatCannotBeEmbeddedIsShown) {
    if (!Have("pdftoppm") || !Have("pdftotext"))
        VX_GTEST_NEEDS("pdftoppm and pdftotext (poppler-utils)");
    struct Case {
        const char* name;
        test_support::Damage damage;
        bool copies; // the text copies as written
    };
    const std::vector<Case> cases = {
        {"composite glyphs made of glyphs past the last", test_support::Damage::Components, true},
        {"a licence that forbids embedding", test_support::Damage::Licence, false},
    };
    const QString text = QStringLiteral("Noé Dubois, élève à l'école");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedFont loaded;
        const QByteArray file =
            test_support::DamagedFont(QStringLiteral("Vexalor Essai"), c.damage);
        if (file.isEmpty())
            VX_GTEST_NEEDS("Liberation Sans (fonts-liberation)");
        loaded.id = QFontDatabase::addApplicationFontFromData(file);
        ASSERT_GE(loaded.id, 0);
        loaded.family = QFontDatabase::applicationFontFamilies(loaded.id).value(0);
        ASSERT_EQ(loaded.family, QStringLiteral("Vexalor Essai"));
        QFont font(loaded.family);
        font.setPixelSize(400);
        ASSERT_EQ(QRawFont::fromFont(font).familyName(), loaded.family);

        QTemporaryDir dir;
        // Most of what the sound font shows: all but the damaged glyphs.
        const int sound =
            DarkPixels(Saved(dir, Painted(QStringLiteral("Essai"), {text}, Sans(400))), dir);
        const QString pdf = Saved(dir, Painted(QStringLiteral("Essai"), {text}, font));
        EXPECT_GT(DarkPixels(pdf, dir), sound / 2);
        const QString copied = Output(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        EXPECT_EQ(Copied(copied), c.copies ? text : QString());

        QTextDocument doc;
        doc.setDefaultFont(font);
        QTextCursor(&doc).insertText(text);
        QByteArray bytes;
        EXPECT_TRUE(RenderPdf({&doc}, QStringLiteral("Essai"), &bytes));
        EXPECT_GT(DarkPixels(Saved(dir, bytes), dir), 0);
    }
}

// The first installed family whose outlines are CFF, if any.
QString CffFamily() {
    for (const QString& family : QFontDatabase::families()) {
        QFont font(family);
        font.setPixelSize(100);
        const QRawFont raw = QRawFont::fromFont(font);
        if (raw.familyName() == family && !raw.fontTable("CFF ").isEmpty() &&
            raw.fontTable("glyf").isEmpty())
            return family;
    }
    return {};
}

// Text in a font of CFF outlines is embedded as CFF (an OpenType font
// program), which every reader takes: qpdf finds the file sound, poppler
// draws and copies it without a complaint.
TEST(PdfFonts, ACffFontIsEmbeddedAsCff) {
    if (!Have("pdffonts") || !Have("pdftoppm") || !Have("pdftotext") || !Have("qpdf"))
        VX_GTEST_NEEDS("pdffonts, pdftoppm, pdftotext (poppler-utils) and qpdf");
    const QString family = CffFamily();
    if (family.isEmpty())
        VX_GTEST_NEEDS("a font of CFF outlines (fonts-urw-base35)");
    QFont font(family);
    font.setPixelSize(400);
    const QString text = QStringLiteral("Noé Dubois, 12 / 20");
    QTemporaryDir dir;
    const QString pdf = Saved(dir, Painted(QStringLiteral("Essai"), {text}, font));
    const QString fonts = Output(QStringLiteral("pdffonts"), {pdf});
    EXPECT_TRUE(fonts.contains(QStringLiteral("CID Type 0C (OT)"))) << fonts.toStdString();
    EXPECT_FALSE(fonts.contains(QStringLiteral("TrueType"))) << fonts.toStdString();
    QProcess check;
    check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    check.waitForFinished(120000);
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), pdf,
                                              dir.filePath(QStringLiteral("p"))});
    render.waitForFinished(120000);
    EXPECT_EQ(render.readAllStandardError(), QByteArray());
    EXPECT_EQ(Copied(Output(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})), text);
    EXPECT_GT(DarkPixels(pdf, dir), 0);
}

// A file whose making throws fails as laid out, the other files with it,
// and nothing is written.
TEST(PdfFonts, AFileWhoseMakingThrowsFailsAsLaidOut) {
    QTemporaryDir dir;
    const PdfFile sound{dir.filePath(QStringLiteral("a.pdf")), 1, [](ByteSink& sink, PdfWork&) {
                            return sink.write(std::string_view("%PDF-1.4\n"));
                        }};
    const PdfFile throwing{
        dir.filePath(QStringLiteral("b.pdf")), 1,
        [](ByteSink&, PdfWork&) -> bool { throw std::out_of_range("a font past its tables"); }};
    WriteFailure failure;
    EXPECT_FALSE(WritePdfFiles({sound, throwing}, &failure));
    EXPECT_EQ(failure.file.code, kLayoutFailed);
    EXPECT_FALSE(failure.stopped);
    EXPECT_EQ(failure.file.path, throwing.path);
    EXPECT_FALSE(QFile::exists(sound.path));
    EXPECT_FALSE(QFile::exists(throwing.path));
}

} // namespace
} // namespace vx
