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
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

} // namespace
