// The file writers on bad days: a set written all or nothing, a full disk, a
// rename that fails half way, links of the teacher's and of other users.
#include "output/savefile.h"
#include "tests/support/ci_skip.h"
#include "tests/support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

#include <sys/mount.h>
#include <sys/stat.h>

namespace vx {
namespace {

using test_support::IsRoot;
using test_support::Snapshot;

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

TEST(WriteFiles, ReplaceKeepsThePermissionsAndLeavesNothingBeside) {
    QTemporaryDir dir;
    const QString sheet = dir.filePath("P1_070319.rtf");
    Write(sheet, "old");
    ASSERT_TRUE(
        QFile::setPermissions(sheet, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    FileError error;
    ASSERT_TRUE(WriteFilesAtomically(
        {{sheet, "new sheet"}, {dir.filePath("P1_070319_Cor.rtf"), "new correction"}}, &error))
        << EnglishMessage(error).toStdString();
    EXPECT_EQ(Read(sheet), "new sheet");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(sheet).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"P1_070319.rtf", "P1_070319_Cor.rtf"}));
}

// The second file of a pair cannot be written: the first is not replaced
// either, and no new file is left behind.
TEST(WriteFiles, APairIsAllOrNothing) {
    struct Case {
        const char* what;
        const char* second;
        void (*make)(const QString& dir);
        int code;
    };
    const Case cases[] = {
        {"the correction's name is a folder", "P1_Cor.rtf",
         [](const QString& d) { QDir(d).mkdir("P1_Cor.rtf"); }, EISDIR},
        {"the correction's folder is missing", "gone/P1_Cor.rtf", [](const QString&) {}, ENOENT},
        {"a pipe stands at the correction's name", "P1_Cor.rtf",
         [](const QString& d) {
             ::mkfifo(QFile::encodeName(QDir(d).filePath("P1_Cor.rtf")).constData(), 0600);
         },
         kNotRegularFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        Write(dir.filePath("P1.rtf"), "old sheet");
        c.make(dir.path());
        const auto before = Snapshot(dir.path());
        FileError error;
        EXPECT_FALSE(WriteFilesAtomically(
            {{dir.filePath("P1.rtf"), "new"}, {dir.filePath(c.second), "new"}}, &error));
        EXPECT_EQ(error.code, c.code);
        EXPECT_EQ(error.path, QFileInfo(dir.filePath(c.second)).absoluteFilePath());
        EXPECT_EQ(Snapshot(dir.path()), before);
    }
}

TEST(WriteFiles, WriteProtectedFileIsRefused) {
    if (!test_support::PermissionsApply())
        GTEST_SKIP() << "refused file permissions do not apply here (root); the window's save "
                        "tests check it again as an unprivileged user";
    QTemporaryDir dir;
    Write(dir.filePath("P1_Cor.rtf"), "old");
    ASSERT_TRUE(QFile::setPermissions(dir.filePath("P1_Cor.rtf"), QFile::ReadOwner));
    FileError error;
    EXPECT_FALSE(WriteFilesAtomically(
        {{dir.filePath("P1.rtf"), "new"}, {dir.filePath("P1_Cor.rtf"), "new"}}, &error));
    EXPECT_EQ(error.code, EACCES);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"P1_Cor.rtf"});
}

// Every writer on a full disk: nothing written, the old files byte for
// byte, the system's reason given.
TEST(WriteFiles, FullDiskLeavesEveryFileAsItWas) {
    if (!IsRoot())
        VX_GTEST_NEEDS_ROOT("mount a small tmpfs");
    test_support::SmallDisk disk(64);
    ASSERT_TRUE(disk.mounted());
    const QString sheet = disk.filePath("P1.rtf");
    const QString correction = disk.filePath("P1_Cor.rtf");
    Write(sheet, QByteArray(3000, 's'));
    Write(correction, QByteArray(5000, 'c'));
    ASSERT_TRUE(disk.fill());
    const auto before = Snapshot(disk.path());
    const QByteArray bigger(9000, 'n');
    // A small write fits in the buffers of the system: only the sync or the
    // close may tell that the disk is full.
    const QByteArray small(10, 'n');

    struct Case {
        const char* what;
        std::function<bool(FileError*)> write;
    };
    const Case cases[] = {
        {"one file", [&](FileError* e) { return WriteFileAtomically(sheet, bigger, e); }},
        {"one small file", [&](FileError* e) { return WriteFileAtomically(sheet, small, e); }},
        {"a pair",
         [&](FileError* e) {
             return WriteFilesAtomically({{sheet, small}, {correction, bigger}}, e);
         }},
        {"a scratch file", [&](FileError* e) { return ReplaceFileAtomically(sheet, bigger, e); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileError error;
        EXPECT_FALSE(c.write(&error));
        EXPECT_EQ(error.code, ENOSPC);
        EXPECT_EQ(error.step, FileError::Step::Write);
        EXPECT_EQ(Snapshot(disk.path()), before);
    }
    FileError full{sheet, FileError::Step::Write, ENOSPC};
    EXPECT_EQ(
        FrenchMessage(full),
        QStringLiteral("Impossible d'écrire dans %1\nRaison : le disque est plein.").arg(sheet));
    EXPECT_EQ(EnglishMessage(full),
              QStringLiteral("cannot write %1: No space left on device").arg(sheet));
}

// The last file of a set cannot be renamed into place, though everything
// was checked and written (a file mounted over its name): the files already
// replaced come back as they were.
TEST(WriteFiles, ARenameFailingHalfWayPutsBackWhatItReplaced) {
    if (!IsRoot())
        VX_GTEST_NEEDS_ROOT("mount a file over another");
    QTemporaryDir dir;
    const QString first = dir.filePath("P1.rtf");
    const QString added = dir.filePath("P1.txt");
    const QString last = dir.filePath("P1_Cor.rtf");
    Write(first, "old sheet");
    Write(last, "old correction");
    Write(dir.filePath("over"), "mounted");
    const QByteArray lastName = QFile::encodeName(last);
    ASSERT_EQ(::mount(QFile::encodeName(dir.filePath("over")).constData(), lastName.constData(),
                      nullptr, MS_BIND, nullptr),
              0);
    const auto before = Snapshot(dir.path());
    FileError error;
    EXPECT_FALSE(WriteFilesAtomically({{first, "new"}, {added, "new"}, {last, "new"}}, &error));
    ::umount2(lastName.constData(), MNT_DETACH);
    EXPECT_EQ(error.code, EBUSY);
    EXPECT_EQ(error.path, last);
    EXPECT_EQ(Read(first), "old sheet");
    EXPECT_FALSE(QFile::exists(added));
    EXPECT_EQ(Snapshot(dir.path()).keys(), before.keys());
}

// A link the teacher made is followed; one that another user planted in a
// folder others may write is not, whatever the kernel's own protection.
TEST(WriteFiles, LinksAreFollowedOnlyWhenTheTeacherCouldHaveMadeThem) {
    QTemporaryDir home;
    const QString notes = home.filePath("notes.txt");
    Write(notes, "my notes");
    QTemporaryDir shared;
    const QString link = shared.filePath("P1_070319.rtf");

    // The teacher's own link, and a chain of two.
    ASSERT_TRUE(QFile::link(notes, link));
    ASSERT_TRUE(QFile::link(link, shared.filePath("again.rtf")));
    FileError error;
    ASSERT_TRUE(WriteFileAtomically(shared.filePath("again.rtf"), "sheet", &error))
        << EnglishMessage(error).toStdString();
    EXPECT_EQ(Read(notes), "sheet");
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    if (!IsRoot())
        VX_GTEST_NEEDS_ROOT("plant a link owned by another user");
    Write(notes, "my notes");
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(test_support::PlantLink(notes, link));
    const QByteArray folder = QFile::encodeName(shared.path());
    struct Case {
        const char* what;
        mode_t mode;
        uid_t owner;
        bool followed;
    };
    const Case cases[] = {
        {"sticky folder for everybody", 01777, 0, false},
        {"class share, group-writable", 02775, 0, false},
        {"the link's owner's own folder", 0755, test_support::kOtherUser, true},
        {"a folder nobody else may write", 0755, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chown(folder.constData(), c.owner, 0), 0);
        ASSERT_EQ(::chmod(folder.constData(), c.mode), 0);
        Write(notes, "my notes");
        const bool written = WriteFileAtomically(link, "sheet", &error);
        EXPECT_EQ(written, c.followed);
        EXPECT_EQ(Read(notes), c.followed ? "sheet" : "my notes");
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        if (!c.followed) {
            EXPECT_EQ(error.code, kForeignLink);
            EXPECT_TRUE(FrenchMessage(error).contains("lien symbolique"));
        }
    }
    ::chown(folder.constData(), 0, 0);
}

} // namespace
} // namespace vx
