// vexalor-cli on a machine whose only font cannot be embedded as it is (a
// damaged one, one whose licence forbids it): fontconfig gives it for every
// family the sheets ask for, and the PDF files are made all the same, their
// text shown, with exit status 0.
#include "cli_runner.h"
#include "tests/output/pdfwords.h"
#include "tests/support/ci_skip.h"
#include "tests/support/damaged_font.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using vx::test_support::CliResult;
using vx::test_support::Damage;

// How many pixels of the page poppler renders dark.
int DarkPixels(const QString& pdf, const QString& stem) {
    return vx::test_support::DarkPixels(pdf, stem, 30);
}

const QStringList kSheet = {"sheet", "--ref", "P1_070319", "--format", "pdf", "--out"};
const char* const kFiles[] = {"P1_070319.pdf", "P1_070319_Cor.pdf"};

TEST(CliFonts, SheetsInAFontThatCannotBeEmbeddedAreMade) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        VX_GTEST_NEEDS("pdftoppm (poppler-utils)");
    // The same files in the fonts the install list brings, for how much of
    // them shows.
    QTemporaryDir sound;
    ASSERT_EQ(vx::test_support::RunCli(kSheet + QStringList{sound.path()}).status, 0);
    for (const Damage damage : {Damage::Components, Damage::Licence}) {
        SCOPED_TRACE(static_cast<int>(damage));
        const QByteArray font = vx::test_support::DamagedFont(QStringLiteral("Essai"), damage);
        if (font.isEmpty())
            VX_GTEST_NEEDS("Liberation Sans (fonts-liberation)");
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("fonts")));
        QFile file(dir.filePath(QStringLiteral("fonts/essai.ttf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(font);
        file.close();
        // fontconfig knows this one font alone.
        QFile config(dir.filePath(QStringLiteral("fonts.conf")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                     "<fontconfig><dir>" +
                     dir.filePath(QStringLiteral("fonts")).toUtf8() + "</dir><cachedir>" +
                     dir.filePath(QStringLiteral("cache")).toUtf8() + "</cachedir></fontconfig>\n");
        config.close();
        const CliResult r = vx::test_support::RunCliPrepared(
            [&](QProcess& p) {
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert(QStringLiteral("FONTCONFIG_FILE"), config.fileName());
                p.setProcessEnvironment(env);
            },
            kSheet + QStringList{dir.filePath(QStringLiteral("out"))});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        for (const char* name : kFiles) {
            SCOPED_TRACE(name);
            const QString pdf = dir.filePath(QStringLiteral("out/") + QString::fromLatin1(name));
            ASSERT_TRUE(QFile::exists(pdf));
            // All but the accented letters of a damaged font show.
            EXPECT_GT(DarkPixels(pdf, dir.filePath(QStringLiteral("page"))),
                      DarkPixels(sound.filePath(QString::fromLatin1(name)),
                                 sound.filePath(QStringLiteral("page"))) /
                          2);
        }
    }
}

// A colour emoji in a pupil's name: the test's page shows it in colour
// where pdftotext finds it, it copies as itself, and poppler draws the
// page without a complaint (no font it cannot make).
TEST(CliFonts, AColourEmojiInAPupilsNameShowsAndCopies) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty() ||
        !vx::test_support::HavePdfToText())
        VX_GTEST_NEEDS("pdftoppm and pdftotext (poppler-utils)");
    QProcess match;
    match.start(QStringLiteral("fc-match"),
                {QStringLiteral("-f"), QStringLiteral("%{family}"), QStringLiteral("emoji")});
    match.waitForFinished(60000);
    if (!match.readAllStandardOutput().contains("Noto Color Emoji"))
        VX_GTEST_NEEDS("Noto Color Emoji (fonts-noto-color-emoji)");
    QTemporaryDir dir;
    QFile names(dir.filePath(QStringLiteral("noms.txt")));
    ASSERT_TRUE(names.open(QIODevice::WriteOnly));
    names.write("Zoé 🦊\nLéa Martin\n");
    names.close();
    const CliResult r =
        vx::test_support::RunCli({"test", "--section", "puiss1", "--names", names.fileName(),
                                  "--format", "pdf", "--out", dir.filePath(QStringLiteral("out"))});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The tests themselves: the shortest name, the others adding _Cor...
    QStringList pdfs = QDir(dir.filePath(QStringLiteral("out")))
                           .entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(pdfs.isEmpty());
    std::sort(pdfs.begin(), pdfs.end(),
              [](const QString& a, const QString& b) { return a.size() < b.size(); });
    const QString pdf = dir.filePath(QStringLiteral("out/") + pdfs.front());

    const std::vector<vx::test_support::PdfPage> pages = vx::test_support::PdfWords(pdf);
    ASSERT_FALSE(pages.empty());
    const auto& words = pages.front().words;
    const auto fox = std::find_if(words.begin(), words.end(),
                                  [](const auto& w) { return w.text == QStringLiteral("🦊"); });
    const auto name = std::find_if(words.begin(), words.end(),
                                   [](const auto& w) { return w.text == QStringLiteral("Zoé"); });
    ASSERT_NE(fox, words.end());
    ASSERT_NE(name, words.end());
    // Beside the first name, on its line, about as high as its letters.
    EXPECT_LT(fox->height(), name->height() * 1.5);
    EXPECT_GT(fox->x0, name->x1);
    EXPECT_LT(fox->x0 - name->x1, name->height());
    EXPECT_LT(std::abs(fox->centre() - name->centre()), name->height() / 2);

    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
    render.waitForFinished(120000);
    EXPECT_EQ(render.readAllStandardError(), QByteArray());
    // At 72 dots per inch a pixel is a point, as pdftotext's boxes are.
    const QImage page(dir.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    int coloured = 0;
    for (int y = static_cast<int>(fox->y0); y <= static_cast<int>(fox->y1); ++y) {
        for (int x = static_cast<int>(fox->x0); x <= static_cast<int>(fox->x1); ++x) {
            const QColor c = page.pixelColor(x, y);
            coloured += c.hsvSaturation() > 100 && c.value() > 60;
        }
    }
    EXPECT_GT(coloured, 10);
}

} // namespace
