// vexalor-cli sheet on bad days: a full disk, a pair that cannot be written
// whole, a link planted in a shared folder, an output folder it may not
// write, few file descriptors, no runtime folder. What was there stays byte
// for byte and the run says why, with exit status 1.
#include "cli_runner.h"
#include "tests/support/ci_skip.h"
#include "tests/support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using vx::test_support::CliResult;
using vx::test_support::Lines;
using vx::test_support::RunCli;
using vx::test_support::Snapshot;

QStringList Sheet(const QStringList& more) {
    return QStringList{"sheet", "--ref", "P1_070319"} + more;
}

// Each format fails whole on a full disk: the files of the run before are
// left as they were and nothing is said to be written.
TEST(CliBadDays, FullDiskLeavesEveryFileAsItWas) {
    if (!vx::test_support::IsRoot())
        VX_GTEST_NEEDS_ROOT("mount a small tmpfs");
    const QStringList formats[] = {
        {"--format", "rtf"},
        {"--format", "txt"},
        {"--format", "odt"},
        {"--format", "pdf"},
        {"--format", "pdf", "--bundle"},
    };
    for (const QStringList& format : formats) {
        SCOPED_TRACE(format.join(' ').toStdString());
        vx::test_support::SmallDisk disk(512);
        ASSERT_TRUE(disk.mounted());
        const QStringList out = format + QStringList{"--out", disk.path()};
        const CliResult good = RunCli(Sheet(QStringList{"--questions", "20"} + out));
        ASSERT_EQ(good.status, 0) << good.err.toStdString();
        ASSERT_TRUE(disk.fill());
        const auto before = Snapshot(disk.path());

        const CliResult r = RunCli(Sheet(QStringList{"--questions", "7"} + out));
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains("No space left on device")) << r.err.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_EQ(Snapshot(disk.path()), before);
    }
}

// The correction cannot be written: the question sheet is not replaced
// either, so the pair on disk stays one sheet and its correction.
TEST(CliBadDays, APairIsWrittenWholeOrNotAtAll) {
    for (const char* format : {"rtf", "txt", "pdf", "odt"}) {
        SCOPED_TRACE(format);
        QTemporaryDir dir;
        const QString ext = QStringLiteral(".") + QLatin1String(format);
        ASSERT_TRUE(QDir(dir.path()).mkdir("P1_070319_Cor" + ext));
        {
            QFile sheet(dir.filePath("P1_070319" + ext));
            ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
            sheet.write("the sheet of 20 questions");
        }
        const auto before = Snapshot(dir.path());
        const CliResult r =
            RunCli(Sheet({"--questions", "3", "--format", format, "--out", dir.path()}));
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains("P1_070319_Cor" + ext.toUtf8())) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("Is a directory")) << r.err.toStdString();
        EXPECT_EQ(Snapshot(dir.path()), before);
    }
}

// Another user plants P1_070319.rtf in a shared sticky folder, a link to the
// teacher's notes: the notes stay as they are and nothing is written.
TEST(CliBadDays, LinkPlantedInASharedFolderIsNotFollowed) {
    if (!vx::test_support::IsRoot())
        VX_GTEST_NEEDS_ROOT("plant a link owned by another user");
    QTemporaryDir home;
    QTemporaryDir shared;
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    const QString notes = home.filePath("notes.txt");
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("my notes");
    }
    ASSERT_TRUE(vx::test_support::PlantLink(notes, shared.filePath("P1_070319.rtf")));
    const CliResult r = RunCli(Sheet({"--out", shared.path()}));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("symbolic link another user made")) << r.err.toStdString();
    QFile f(notes);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "my notes");
    EXPECT_EQ(QDir(shared.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"P1_070319.rtf"});
}

// A folder that cannot be made is a file that cannot be written (1), with
// the system's reason; not a bad argument (2).
TEST(CliBadDays, OutputFolderThatCannotBeMadeExitsWithOne) {
    QTemporaryDir dir;
    {
        QFile f(dir.filePath("a-file"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const CliResult r = RunCli(Sheet({"--out", dir.filePath("a-file/sub")}));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("Not a directory")) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
}

// A class set of a thousand files is written with a descriptor or two,
// not one per file.
TEST(CliBadDays, ManyFilesNeedFewDescriptors) {
    QTemporaryDir dir;
    const CliResult r = vx::test_support::RunCliPrepared(
        [](QProcess& p) {
            p.setChildProcessModifier([] {
                const rlimit few{48, 48};
                ::setrlimit(RLIMIT_NOFILE, &few);
            });
        },
        {"sheet", "puiss1", "--count", "40", "--questions", "1", "--format", "pdf", "--out",
         dir.path()});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(Lines(r.out).size(), 80);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 80);
}

// Where no runtime folder is set (cron, ssh, containers), a PDF run says
// nothing but its paths.
TEST(CliBadDays, NoRuntimeFolderNoWarning) {
    QTemporaryDir dir;
    const CliResult r = vx::test_support::RunCliPrepared(
        [](QProcess& p) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove("XDG_RUNTIME_DIR");
            p.setProcessEnvironment(env);
        },
        Sheet({"--questions", "2", "--format", "pdf", "--out", dir.path()}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, QByteArray());
    EXPECT_EQ(Lines(r.out).size(), 2);
}

} // namespace
