// A sheet saved as .odt opens in LibreOffice as it prints: LibreOffice lays
// a 40-question sheet of every kind and level, its questions and its
// correction, at normal and at large print, and the table of primes, out on
// as many A4 pages as our PDF, with the same lines on each page, word for
// word, the running line ("P1_551204 - Corrigé 1/2") included.
#include "output/markupdocument.h"
#include "output/odt.h"
#include "output/pdf.h"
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
#include <QTextDocument>

#include <gtest/gtest.h>

namespace vx {
namespace {

// The lines of each page as pdftotext lays them out, blanks taken out: the
// two PDFs space words apart differently (an exponent after a letter, the
// padding of the columns), but hold the same words on the same lines.
std::vector<QStringList> PageLines(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    pages.removeLast(); // after the last form feed
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    std::vector<QStringList> lines;
    for (const QString& page : pages) {
        QStringList words;
        for (const QString& line : page.split(QLatin1Char('\n'))) {
            const QString squeezed = QString(line).remove(blanks);
            if (!squeezed.isEmpty())
                words << squeezed;
        }
        lines.push_back(words);
    }
    return lines;
}

TEST(SavedOdt, LibreOfficeLaysItOutAsOurPdf) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        VX_GTEST_NEEDS("soffice (libreoffice-writer-nogui)");
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        VX_GTEST_NEEDS("pdftotext (poppler-utils)");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList odtFiles;
    const auto save = [&](const QString& name, const Sheet& sheet, Side side, bool large) {
        SheetStyle style;
        style.large = large;
        const std::unique_ptr<QTextDocument> doc = SheetDocument(sheet, side, style);
        QByteArray odt;
        ASSERT_TRUE(RenderOdt(*doc, &odt));
        QFile file(dir.filePath(name + QStringLiteral(".odt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(odt), odt.size());
        odtFiles << file.fileName();
        FileError error;
        ASSERT_TRUE(WritePdf(dir.filePath(name + QStringLiteral(".pdf")), {doc.get()},
                             QStringLiteral("t"), &error))
            << EnglishMessage(error).toStdString();
    };
    for (const KindInfo& info : Kinds()) {
        if (!IsExercise(info.kind))
            continue;
        for (int level = kLevelRange.min; level <= kLevelRange.max; ++level) {
            SheetSettings settings;
            settings.questions = 40;
            settings.level = level;
            const Sheet sheet =
                GenerateSheet(info.kind, settings, ReferencePrefix(info.kind, level) + "551204");
            for (const bool large : {false, true}) {
                const QString base = QString::fromStdString(sheet.ref) +
                                     (large ? QStringLiteral("-large") : QString());
                save(base, sheet, Side::Question, large);
                save(base + QStringLiteral("_Cor"), sheet, Side::Correction, large);
            }
        }
    }
    SheetSettings table;
    table.bound = kBoundRange.max; // the longest: pages of rows in a fixed-pitch font
    const Sheet primes = GenerateSheet(Kind::Table, table, "TNP_" + std::to_string(table.bound));
    save(QString::fromStdString(primes.ref), primes, Side::Question, false);

    QString loErrors;
    ASSERT_TRUE(test_support::ConvertToPdf(soffice, QDir(dir.path()), odtFiles, &loErrors))
        << "LibreOffice did not finish";
    for (const QString& odt : odtFiles) {
        const QString name = QFileInfo(odt).completeBaseName() + QStringLiteral(".pdf");
        SCOPED_TRACE(name.toStdString());
        const std::vector<QStringList> ours = PageLines(dir.filePath(name));
        const std::vector<QStringList> theirs =
            PageLines(dir.filePath(QStringLiteral("lo/") + name));
        ASSERT_FALSE(theirs.empty()) << "LibreOffice wrote no PDF: " << loErrors.toStdString();
        ASSERT_EQ(theirs.size(), ours.size()) << "pages";
        for (std::size_t i = 0; i < ours.size(); ++i) {
            SCOPED_TRACE("page " + std::to_string(i + 1));
            EXPECT_EQ(theirs[i].join(QLatin1Char('\n')).toStdString(),
                      ours[i].join(QLatin1Char('\n')).toStdString());
        }
    }
}

} // namespace
} // namespace vx
