// A saved RTF sheet opens in a word processor as it prints: LibreOffice lays
// a 40-question sheet of each kind out on as many A4 pages as our PDF, with
// the same rows on each page, no row and no separator wrapping, at normal
// and at large print (where a row of two lines stays on one page).
#include "output/markupdocument.h"
#include "output/pdf.h"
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
#include <QTextDocument>

#include <gtest/gtest.h>

namespace vx {
namespace {

QStringList PdfPages(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
}

// What a page shows, line by line: each row's number and its number of "="
// (a row that wraps splits them over two lines), each separator line.
QStringList PageLines(const QString& page) {
    static const QRegularExpression row(QStringLiteral("(\\d+)°\\)"));
    static const QRegularExpression separator(QStringLiteral("^\\s*-{5,}\\s*$"));
    QStringList lines;
    for (const QString& line : page.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = row.match(line);
        if (m.hasMatch())
            lines << QStringLiteral("row %1: %2 =").arg(m.captured(1)).arg(line.count(u'='));
        else if (separator.match(line).hasMatch())
            lines << QStringLiteral("separator");
    }
    return lines;
}

TEST(SavedRtf, LibreOfficeLaysItOutAsOurPdf) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        VX_GTEST_NEEDS("soffice (libreoffice-writer-nogui)");
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        VX_GTEST_NEEDS("pdftotext (poppler-utils)");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SheetSettings settings;
    settings.questions = 40;
    QStringList rtfFiles;
    for (const KindInfo& info : Kinds()) {
        if (!IsExercise(info.kind))
            continue;
        const Sheet sheet = GenerateSheet(info.kind, settings, std::string(info.prefix) + "123456");
        for (const bool large : {false, true}) {
            for (const bool correction : {false, true}) {
                SheetStyle style;
                style.large = large;
                const std::unique_ptr<QTextDocument> doc =
                    SheetDocument(sheet, correction ? Side::Correction : Side::Question, style);
                const QString base =
                    dir.filePath(QString::fromStdString(sheet.ref) +
                                 (large ? QStringLiteral("-large") : QString()) +
                                 (correction ? QStringLiteral("_Cor") : QString()));
                QFile rtf(base + QStringLiteral(".rtf"));
                ASSERT_TRUE(rtf.open(QIODevice::WriteOnly));
                rtf.write(WriteRtf(*doc));
                rtf.close();
                rtfFiles << rtf.fileName();
                FileError error;
                ASSERT_TRUE(WritePdf(base + QStringLiteral(".pdf"), {doc.get()},
                                     QStringLiteral("t"), &error))
                    << EnglishMessage(error).toStdString();
            }
        }
    }
    QString loErrors;
    ASSERT_TRUE(test_support::ConvertToPdf(soffice, QDir(dir.path()), rtfFiles, &loErrors))
        << "LibreOffice did not finish";
    for (const QString& rtf : rtfFiles) {
        const QString name = QFileInfo(rtf).completeBaseName() + QStringLiteral(".pdf");
        SCOPED_TRACE(name.toStdString());
        const QStringList ours = PdfPages(dir.filePath(name));
        const QStringList theirs = PdfPages(dir.filePath(QStringLiteral("lo/") + name));
        ASSERT_FALSE(theirs.isEmpty()) << "LibreOffice wrote no PDF: " << loErrors.toStdString();
        ASSERT_EQ(theirs.size(), ours.size());
        for (qsizetype i = 0; i < ours.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(PageLines(theirs[i]), PageLines(ours[i]));
        }
    }
}

} // namespace
} // namespace vx
