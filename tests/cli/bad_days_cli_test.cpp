// vexalor-cli on bad days: a full disk, a pair that cannot be written whole,
// a link planted in a shared folder as a file or as the output folder, an
// output folder it may not write, a stick without hard links, a run killed
// during its renames, two runs at once, few file descriptors, no runtime
// folder. What was there stays byte for byte and the run says why, with exit
// status 1.
#include "cli_runner.h"
#include "tests/support/ci_skip.h"
#include "tests/support/small_disk.h"

#include "output/savefile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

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

// A graded test's three files: the tests, their corrections, the grid.
QStringList GradedTest(const QStringList& more) {
    return QStringList{"test", "--ref", "P1S4x1RS4x1.5_070319"} + more;
}

// Settings of the shim (tests/support/fs_shim.cpp), name and value.
using ShimSettings = std::vector<std::pair<QString, QString>>;

QProcessEnvironment ShimEnvironment(const ShimSettings& settings) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_PRELOAD", VEXALOR_FS_SHIM_PATH);
#ifdef VEXALOR_SANITIZED
    // The shim is loaded before the sanitizers' runtime, which then says so.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
#endif
    for (const auto& [name, value] : settings)
        env.insert(name, value);
    return env;
}

CliResult RunCliUnderShim(const ShimSettings& settings, const QStringList& args) {
    return vx::test_support::RunCliPrepared(
        [&](QProcess& p) { p.setProcessEnvironment(ShimEnvironment(settings)); }, args);
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The disks a set is put in place on: with hard links to keep the old files
// by, or without, as FAT and exFAT sticks.
struct Disk {
    const char* what;
    ShimSettings settings;
};
const Disk kDisks[] = {
    {"hard links", {}},
    {"no hard links", {{"VEXALOR_SHIM_NO_LINK", "1"}}},
};

// Another version of GradedTest into `out`, on `disk`, `what` happening to
// its n-th rename (VEXALOR_SHIM_FAIL_RENAME, VEXALOR_SHIM_KILL_RENAME).
CliResult NewVersionWith(const Disk& disk, const char* what, int n, const QStringList& out) {
    ShimSettings settings = disk.settings;
    settings.emplace_back(what, QString::number(n));
    return RunCliUnderShim(settings, GradedTest(out + QStringList{"--date", "lundi"}));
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

// Another user plants 4B in a shared sticky folder, a link to the teacher's
// private folder: no command writes through it or makes a folder under it,
// whatever the kernel's own protection of links; the teacher's own link
// there is followed.
TEST(CliBadDays, OutputFolderLinkedByAnotherUserIsNotFollowed) {
    if (!vx::test_support::IsRoot())
        VX_GTEST_NEEDS_ROOT("plant a link owned by another user");
    QTemporaryDir home;
    const QString secret = home.filePath("private");
    ASSERT_TRUE(QDir(home.path()).mkdir("private"));
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0700), 0);
    for (const char* name : {"P1S4x1RS4x1.5_070319.pdf", "P1_070319.rtf"}) {
        QFile f(secret + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the teacher's own");
    }
    QTemporaryDir shared;
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    ASSERT_TRUE(vx::test_support::PlantLink(secret, shared.filePath("4B")));
    ASSERT_TRUE(QFile::link(secret, shared.filePath("mine")));
    struct Case {
        const char* what;
        QStringList args;
        const char* out;
    };
    const Case refused[] = {
        {"a test", GradedTest({}), "4B"},
        {"a sheet", Sheet({}), "4B"},
        {"a sheet as PDF", Sheet({"--format", "pdf"}), "4B"},
        {"a folder to make under the link", Sheet({}), "4B/sub"},
    };
    const auto before = Snapshot(secret);
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        const CliResult r = RunCli(c.args + QStringList{"--out", shared.filePath(c.out)});
        EXPECT_EQ(r.status, 1) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains("symbolic link another user made")) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(Snapshot(secret), before);
    }
    const CliResult mine = RunCli(Sheet({"--out", shared.filePath("mine")}));
    EXPECT_EQ(mine.status, 0) << mine.err.toStdString();
    EXPECT_NE(vx::test_support::ReadFile(secret + "/P1_070319.rtf"), "the teacher's own");
}

// A rename that fails at any point of a test's six files leaves the six
// old ones as they were, on a disk with hard links and on a USB stick
// without (FAT, exFAT); past the last rename, the new set is written.
TEST(CliBadDays, ARenameFailingAnywhereLeavesTheOldSet) {
    for (const Disk& disk : kDisks) {
        SCOPED_TRACE(disk.what);
        QTemporaryDir dir;
        const QStringList out = {"--out", dir.path()};
        ASSERT_EQ(RunCli(GradedTest(out)).status, 0);
        const auto before = Snapshot(dir.path());
        int failed = 0;
        for (int n = 1; n <= 24; ++n) {
            SCOPED_TRACE(n);
            const CliResult r = NewVersionWith(disk, "VEXALOR_SHIM_FAIL_RENAME", n, out);
            if (r.status == 0)
                break;
            ++failed;
            EXPECT_EQ(r.status, 1);
            EXPECT_TRUE(r.err.contains("Input/output error")) << r.err.toStdString();
            EXPECT_EQ(Snapshot(dir.path()), before);
        }
        // At least a rename for each file failed, and then none.
        EXPECT_GE(failed, 6);
        EXPECT_LT(failed, 24);
        EXPECT_EQ(Entries(dir.path()), QStringList(before.keys()));
        EXPECT_NE(Snapshot(dir.path()), before);
    }
}

// A run killed at any point of its renames loses no file: each name holds
// an old or a new file, or its old file waits beside it under a hidden
// name; the next run of the same names leaves the set and nothing beside.
TEST(CliBadDays, ARunKilledDuringItsRenamesLeavesNothingForLong) {
    for (const Disk& disk : kDisks) {
        SCOPED_TRACE(disk.what);
        QTemporaryDir dir;
        const QStringList out = {"--out", dir.path()};
        ASSERT_EQ(RunCli(GradedTest(out)).status, 0);
        const QStringList names = Entries(dir.path());
        int killed = 0;
        bool finished = false;
        for (int n = 1; n <= 24 && !finished; ++n) {
            SCOPED_TRACE(n);
            finished = NewVersionWith(disk, "VEXALOR_SHIM_KILL_RENAME", n, out).status == 0;
            killed += finished ? 0 : 1;
            const QStringList left = Entries(dir.path());
            for (const QString& name : names) {
                EXPECT_TRUE(
                    left.contains(name) ||
                    !left.filter(QRegularExpression("^\\." + QRegularExpression::escape(name) +
                                                    "\\.old[0-9a-z]{7}$"))
                         .isEmpty())
                    << name.toStdString() << " lost";
            }
            const CliResult next = RunCli(GradedTest(out));
            EXPECT_EQ(next.status, 0) << next.err.toStdString();
            EXPECT_EQ(Entries(dir.path()), names);
        }
        EXPECT_TRUE(finished);
        EXPECT_GE(killed, 6);
    }
}

// Two runs write the same pair at once, the first one's renames slow as on
// a network share: the pair left is one run's whole, never a mix, and a run
// that did not write says why.
TEST(CliBadDays, TwoRunsAtOnceLeaveOneWholePair) {
    QTemporaryDir dir;
    QTemporaryDir first;
    QTemporaryDir second;
    const QStringList firstRun = {"--questions", "3", "--out"};
    const QStringList secondRun = {"--questions", "5", "--out"};
    ASSERT_EQ(RunCli(Sheet(firstRun + QStringList{first.path()})).status, 0);
    ASSERT_EQ(RunCli(Sheet(secondRun + QStringList{second.path()})).status, 0);

    QTemporaryDir marks;
    const QString mark = marks.filePath("renaming");
    QProcess slow;
    slow.setProcessEnvironment(ShimEnvironment(
        {{"VEXALOR_SHIM_SLOW_RENAME_MS", "600"}, {"VEXALOR_SHIM_RENAME_MARK", mark}}));
    slow.start(VEXALOR_CLI_PATH, Sheet(firstRun + QStringList{dir.path()}));
    ASSERT_TRUE(slow.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(mark) && slow.state() == QProcess::Running &&
           waited.elapsed() < vx::test_support::kCliTimeoutMs)
        QThread::msleep(10);
    ASSERT_TRUE(QFile::exists(mark)) << slow.readAllStandardError().toStdString();
    const CliResult r = RunCli(Sheet(secondRun + QStringList{dir.path()}));
    ASSERT_TRUE(slow.waitForFinished(vx::test_support::kCliTimeoutMs));
    EXPECT_EQ(slow.exitCode(), 0) << slow.readAllStandardError().toStdString();
    if (r.status != 0) {
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains("being written by another program")) << r.err.toStdString();
    }
    const auto left = Snapshot(dir.path());
    EXPECT_TRUE(left == Snapshot(first.path()) || left == Snapshot(second.path()))
        << Entries(dir.path()).join(' ').toStdString();
    if (r.status == 0) {
        EXPECT_EQ(left, Snapshot(second.path())); // it waited for the first
    }
}

// While another program writes in the folder (a set held open here), a run
// waits a little, then says so and writes nothing.
TEST(CliBadDays, ARunWhileAnotherProgramWritesThereSaysWhy) {
    QTemporaryDir dir;
    vx::FileSet held;
    vx::FileError error;
    ASSERT_TRUE(held.begin({dir.filePath("P1_070319.rtf")}, &error));
    held.file(0).write(std::string_view("held"));
    const CliResult r = RunCli(Sheet({"--out", dir.path()}));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("being written by another program")) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    ASSERT_TRUE(held.commit(&error));
    EXPECT_EQ(Entries(dir.path()), QStringList{"P1_070319.rtf"});
    EXPECT_EQ(vx::test_support::ReadFile(dir.filePath("P1_070319.rtf")), "held");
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
