#include "app/platform.h"
#include "tests/support/ci_skip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(SettingsPath, ExtensionReplacedOrAppended) {
    EXPECT_EQ(SettingsPathFor("/opt/vexalor/bin/vexalor"), "/opt/vexalor/bin/vexalor.ini");
    EXPECT_EQ(SettingsPathFor("/opt/vexalor/Vexalor.exe"), "/opt/vexalor/Vexalor.ini");
    EXPECT_EQ(SettingsPathFor("/opt/v.1/a.b.exe"), "/opt/v.1/a.b.ini");
    EXPECT_EQ(SettingsPathFor("/opt/v.1/vexalor"), "/opt/v.1/vexalor.ini");
}

// A copy of the program keeps its settings beside itself unless its folder
// refuses writing and holds no settings file; an installed one, in a folder
// of the system's programs, never does, even when it may write there (root)
// or an earlier version left a file there.
TEST(SettingsPath, BesideACopyInTheUserFolderForAnInstalledProgram) {
    const QStringList system = {"/opt/vx/bin", "/usr/bin", "/usr/local/bin/"};
    const QString config = "/home/p/.config/Vexalor";
    const QString inConfig = config + "/vexalor.ini";
    struct Case {
        const char* program;
        bool folderWritable;
        bool fileBeside;
        QString config;
        QString expected;
    };
    const Case cases[] = {
        {"/media/cle/vexalor", true, false, config, "/media/cle/vexalor.ini"},
        {"/media/cle/vexalor", true, true, config, "/media/cle/vexalor.ini"},
        // A read-only stick that carries its settings keeps reading them.
        {"/media/cle/vexalor", false, true, config, "/media/cle/vexalor.ini"},
        {"/media/cle/vexalor", false, false, config, inConfig},
        // No configuration folder known: beside the program, as before.
        {"/media/cle/vexalor", false, false, "", "/media/cle/vexalor.ini"},
        // A folder of one's own named like a system one is one's own.
        {"/home/p/bin/vexalor", true, false, config, "/home/p/bin/vexalor.ini"},
        {"/usr/bin/outils/vexalor", true, false, config, "/usr/bin/outils/vexalor.ini"},
        // Installed, run by root, who may write the folder.
        {"/usr/bin/vexalor", true, false, config, inConfig},
        // A file an earlier version left there is neither read nor written.
        {"/usr/bin/vexalor", true, true, config, inConfig},
        {"/usr/bin/vexalor", false, true, config, inConfig},
        {"/usr/bin/vexalor", false, false, config, inConfig},
        // The folder the build installs to; a folder listed with a slash.
        {"/opt/vx/bin/vexalor", true, true, config, inConfig},
        {"/usr/local/bin/vexalor", true, false, config, inConfig},
        // Never beside an installed program, not even for want of a folder.
        {"/usr/bin/vexalor", true, true, "", ""},
    };
    for (const Case& c : cases) {
        const QString program = QString::fromLatin1(c.program);
        const QString folder = QFileInfo(program).path();
        const QString beside = SettingsPathFor(program);
        const QString path = ChooseSettingsPath(
            program, c.config, system,
            [&](const QString& f) { return c.folderWritable && f == folder; },
            [&](const QString& file) { return c.fileBeside && file == beside; });
        EXPECT_EQ(path.toStdString(), c.expected.toStdString())
            << c.program << " writable " << c.folderWritable << ", file beside " << c.fileBeside
            << ", config " << c.config.toStdString();
    }
}

// The system's program folders as this machine names them: the program's own
// path comes with its links resolved (/bin is a link to /usr/bin on a Debian
// with merged /usr).
TEST(SettingsPath, SystemFoldersIncludeTheirRealPaths) {
    const QStringList folders = SystemProgramFolders();
    for (const char* folder : {"/usr/bin", "/bin", "/usr/local/bin", "/usr/games"}) {
        EXPECT_TRUE(folders.contains(QString::fromLatin1(folder))) << folder;
        const QString real = QFileInfo(QString::fromLatin1(folder)).canonicalFilePath();
        if (!real.isEmpty()) {
            EXPECT_TRUE(folders.contains(real)) << folder << " is " << real.toStdString();
        }
    }
}

TEST(WorkFolder, WorkingFolderUnlessUnwritableOrHomeFromTheMenu) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString work = QDir(home.path()).filePath("cours");
    ASSERT_TRUE(QDir().mkpath(work));
    const QString cache = "/home/p/.cache/Vexalor";
    struct Case {
        QString working;
        bool writable;
        bool fromMenu;
        QString expected;
    };
    const Case cases[] = {
        {work, true, false, ""},
        {work, true, true, ""},
        {home.path(), true, false, ""},
        {home.path(), true, true, cache},
        // The same home folder named another way.
        {home.path() + "/cours/..", true, true, cache},
        {work, false, false, cache},
        {work, false, true, cache},
    };
    for (const Case& c : cases) {
        const QString folder = ChooseWorkFolder(c.working, home.path(), cache, c.fromMenu,
                                                [&](const QString&) { return c.writable; });
        EXPECT_EQ(folder, c.expected)
            << c.working.toStdString() << " writable " << c.writable << " from menu " << c.fromMenu;
    }
    // Without a cache folder the working folder stays, writable or not.
    EXPECT_EQ(ChooseWorkFolder(work, home.path(), "", true, [](const QString&) { return false; }),
              "");
    EXPECT_EQ(WorkFile("", "Temp0.svg"), "Temp0.svg");
    EXPECT_EQ(WorkFile(cache, "Temp0.svg"), cache + "/Temp0.svg");
}

TEST(WorkFolder, FolderWritableAsThisUser) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(FolderWritable(dir.path()));
    EXPECT_FALSE(FolderWritable(dir.filePath("missing")));
    EXPECT_FALSE(FolderWritable(""));
    QFile file(dir.filePath("plain"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(FolderWritable(file.fileName()));
}

TEST(WorkFolder, ReadOnlyFolderIsNotWritable) {
    if (!vx::test_support::PermissionsApply())
        VX_GTEST_NEEDS_PERMISSIONS();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), readOnly));
    EXPECT_FALSE(FolderWritable(dir.path()));
    QFile::setPermissions(dir.path(), readOnly | QFileDevice::WriteOwner);
}

TEST(Debugger, TracerPid) {
    EXPECT_FALSE(TracedInStatus("Name:\tvexalor\nTracerPid:\t0\nUid:\t0\n"));
    EXPECT_TRUE(TracedInStatus("Name:\tvexalor\nTracerPid:\t4242\nUid:\t0\n"));
    EXPECT_FALSE(TracedInStatus("Name:\tvexalor\n"));
    EXPECT_FALSE(TracedInStatus(""));
}

// A made-up sysfs: one removable disk with a partition, one fixed disk.
class RemovableDrive : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = QDir(dir.path());
        Write("devices/usb/sdb/removable", "1\n");
        Write("devices/usb/sdb/sdb1/partition", "1\n");
        Write("devices/pci/sda/removable", "0\n");
        Write("devices/pci/sda/sda2/partition", "2\n");
        root.mkpath("dev/block");
        QFile::link(dir.filePath("devices/usb/sdb/sdb1"), dir.filePath("dev/block/8:17"));
        QFile::link(dir.filePath("devices/usb/sdb"), dir.filePath("dev/block/8:16"));
        QFile::link(dir.filePath("devices/pci/sda/sda2"), dir.filePath("dev/block/8:2"));
    }
    void Write(const QString& path, const QByteArray& text) {
        root.mkpath(QFileInfo(dir.filePath(path)).path());
        QFile f(dir.filePath(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QTemporaryDir dir;
    QDir root;
};

TEST_F(RemovableDrive, PartitionAsksItsDisk) {
    EXPECT_TRUE(IsRemovableBlockDevice(dir.filePath("dev/block/8:17")));
    EXPECT_TRUE(IsRemovableBlockDevice(dir.filePath("dev/block/8:16")));
    EXPECT_FALSE(IsRemovableBlockDevice(dir.filePath("dev/block/8:2")));
    EXPECT_FALSE(IsRemovableBlockDevice(dir.filePath("dev/block/0:42")));
}

TEST(RemovableDriveOfThisMachine, MissingFileIsNotRemovable) {
    EXPECT_FALSE(FileOnRemovableDrive("/nonexistent/file/of/nobody"));
}

} // namespace
} // namespace vx
