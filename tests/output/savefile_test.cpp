// The file writers on bad days: a set written all or nothing, a full disk, a
// rename that fails half way, links of the teacher's and of other users, as
// files and as folders, a folder swapped for a link, what a stopped run left.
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

// The folder a link stands in, with another user as the link's owner: is
// the link followed?
struct SharedFolder {
    const char* what;
    mode_t mode;
    uid_t owner;
    bool followed;
};
const SharedFolder kSharedFolders[] = {
    {"sticky folder for everybody", 01777, 0, false},
    {"class share, group-writable", 02775, 0, false},
    {"the link's owner's own folder", 0755, test_support::kOtherUser, true},
    {"a folder nobody else may write", 0755, 0, true},
};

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
    for (const SharedFolder& c : kSharedFolders) {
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

// A link planted as a folder is a link like any other, for the writers and
// for the check of a folder alike: followed only when the teacher could have
// made it, wherever it stands on the path, and never to make folders in.
TEST(WriteFiles, LinkedFoldersAreFollowedOnlyWhenTheTeacherCouldHaveMadeThem) {
    if (!IsRoot())
        VX_GTEST_NEEDS_ROOT("plant a link owned by another user");
    QTemporaryDir home;
    const QString secret = home.filePath("private");
    ASSERT_TRUE(QDir(home.path()).mkdir("private"));
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0700), 0);
    Write(secret + "/P1.rtf", "my sheet");
    QTemporaryDir shared;
    ASSERT_TRUE(test_support::PlantLink(secret, shared.filePath("4B")));
    // The teacher's own link to the planted one follows the planted one's fate.
    ASSERT_TRUE(QFile::link(shared.filePath("4B"), shared.filePath("mine")));
    const QByteArray folder = QFile::encodeName(shared.path());
    for (const SharedFolder& c : kSharedFolders) {
        for (const char* via : {"4B", "mine"}) {
            SCOPED_TRACE(std::string(c.what) + ", through " + via);
            ASSERT_EQ(::chown(folder.constData(), c.owner, 0), 0);
            ASSERT_EQ(::chmod(folder.constData(), c.mode), 0);
            const QString out = shared.filePath(via);
            const auto before = Snapshot(secret);
            FileError error;
            const bool written = WriteFilesAtomically(
                {{out + "/P1.rtf", "new"}, {out + "/P1_Cor.rtf", "new"}}, &error);
            EXPECT_EQ(written, c.followed);
            EXPECT_EQ(CheckFolder(out, false, &error), c.followed);
            EXPECT_EQ(CheckFolder(out + "/sub/sub", true, &error), c.followed);
            if (c.followed) {
                EXPECT_EQ(Read(secret + "/P1.rtf"), "new");
                EXPECT_TRUE(QFileInfo(secret + "/sub/sub").isDir());
                ASSERT_TRUE(QDir(secret + "/sub").removeRecursively());
                Write(secret + "/P1.rtf", "my sheet");
                ASSERT_TRUE(QFile::remove(secret + "/P1_Cor.rtf"));
            } else {
                EXPECT_EQ(error.code, kForeignLink);
                EXPECT_EQ(error.path, out + "/sub/sub");
                EXPECT_EQ(Snapshot(secret), before);
            }
        }
    }
    ::chown(folder.constData(), 0, 0);
}

// Once a set is begun, its folder is the one checked: that folder swapped
// for a link before the set is written changes nothing.
TEST(WriteFiles, AFolderSwappedForALinkMeanwhileChangesNothing) {
    QTemporaryDir home;
    Write(home.filePath("P1.rtf"), "my sheet");
    QTemporaryDir shared;
    ASSERT_TRUE(QDir(shared.path()).mkdir("4B"));
    const auto before = Snapshot(home.path());
    FileSet set;
    FileError error;
    ASSERT_TRUE(
        set.begin({shared.filePath("4B/P1.rtf"), shared.filePath("4B/P1_Cor.rtf")}, &error));
    ASSERT_TRUE(QDir(shared.path()).rename("4B", "4B-checked"));
    ASSERT_TRUE(QFile::link(home.path(), shared.filePath("4B")));
    set.file(0).write(QByteArray("sheet"));
    set.file(1).write(QByteArray("correction"));
    ASSERT_TRUE(set.commit(&error)) << EnglishMessage(error).toStdString();
    EXPECT_EQ(Snapshot(home.path()), before);
    EXPECT_EQ(Read(shared.filePath("4B-checked/P1.rtf")), "sheet");
    EXPECT_EQ(Read(shared.filePath("4B-checked/P1_Cor.rtf")), "correction");
}

// A run stopped during its renames (a kill, a power cut) left hidden files
// beside its names: the next set of those names removes them, and puts an
// old file whose name was left empty back under it before anything else.
// What is not such a leftover of the user's stays.
TEST(WriteFiles, TheNextSetOfTheSameNamesClearsWhatAStoppedRunLeft) {
    QTemporaryDir dir;
    const QDir d(dir.path());
    Write(d.filePath("P1.rtf"), "sheet");
    const QStringList gone = {".P1.rtf.new0a1b2c3", ".P1.rtf.old0000001", ".P1_Cor.rtf.new00000zz"};
    for (const QString& name : gone)
        Write(d.filePath(name), "left over");
    // The correction's name was empty when the run stopped.
    Write(d.filePath(".P1_Cor.rtf.old00000zz"), "old correction");
    QStringList kept = {".P2.rtf.new0a1b2c3", ".P1.rtf.new0a1b", ".P1.rtf.newABCDEFG",
                        ".P1.rtf.new0a1b2c3x", "P1.rtf.new0a1b2c3"};
    for (const QString& name : kept)
        Write(d.filePath(name), "not ours");
    ASSERT_TRUE(d.mkdir(".P1.rtf.new0000002"));
    ASSERT_TRUE(QFile::link(d.filePath("P1.rtf"), d.filePath(".P1.rtf.old0000003")));
    kept << ".P1.rtf.new0000002"
         << ".P1.rtf.old0000003";
    if (IsRoot()) {
        Write(d.filePath(".P1.rtf.new0000004"), "another user's");
        ASSERT_EQ(::chown(QFile::encodeName(d.filePath(".P1.rtf.new0000004")).constData(),
                          test_support::kOtherUser, test_support::kOtherUser),
                  0);
        kept << ".P1.rtf.new0000004";
    }
    const auto entries = [&] {
        return d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDir::Name);
    };
    QStringList after = kept + QStringList{"P1.rtf", "P1_Cor.rtf"};
    after.sort();

    {
        FileSet set;
        FileError error;
        ASSERT_TRUE(set.begin({d.filePath("P1.rtf"), d.filePath("P1_Cor.rtf")}, &error));
        EXPECT_EQ(Read(d.filePath("P1_Cor.rtf")), "old correction");
        EXPECT_EQ(entries(), after);
    } // given up: the old files stay
    EXPECT_EQ(Read(d.filePath("P1.rtf")), "sheet");
    EXPECT_EQ(Read(d.filePath("P1_Cor.rtf")), "old correction");
    EXPECT_EQ(entries(), after);
}

// Two sets of one program writing the same names at once (the window's
// class set while it saves): neither takes the other's new file for a
// leftover, nor waits for the other's lock.
TEST(WriteFiles, SetsOfOneProgramShareTheirFolder) {
    QTemporaryDir dir;
    const QString sheet = dir.filePath("P1.rtf");
    FileSet first;
    FileError error;
    ASSERT_TRUE(first.begin({sheet, dir.filePath("P1_Cor.rtf")}, &error));
    first.file(0).write(QByteArray("first sheet"));
    ASSERT_TRUE(WriteFileAtomically(sheet, "second sheet", &error))
        << EnglishMessage(error).toStdString();
    first.file(1).write(QByteArray("first correction"));
    ASSERT_TRUE(first.commit(&error)) << EnglishMessage(error).toStdString();
    EXPECT_EQ(Read(sheet), "first sheet");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"P1.rtf", "P1_Cor.rtf"}));
}

} // namespace
} // namespace vx
