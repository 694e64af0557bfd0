#include "app/platform.h"
#include "tests/support/ci_skip.h"

#include <QDir>
#include <QFile>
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

// The settings beside the program unless its folder refuses writing and
// holds no settings file: an installed program in a system folder.
TEST(SettingsPath, BesideTheProgramFirstThenTheUserFolder) {
    struct Case {
        bool folderWritable;
        bool fileBeside;
        const char* config;
        const char* expected;
    };
    const Case cases[] = {
        {true, false, "/home/p/.config/Vexalor", "/opt/vx/vexalor.ini"},
        {true, true, "/home/p/.config/Vexalor", "/opt/vx/vexalor.ini"},
        // A read-only stick that carries its settings keeps reading them.
        {false, true, "/home/p/.config/Vexalor", "/opt/vx/vexalor.ini"},
        {false, false, "/home/p/.config/Vexalor", "/home/p/.config/Vexalor/vexalor.ini"},
        // No configuration folder known: beside the program, as before.
        {false, false, "", "/opt/vx/vexalor.ini"},
    };
    for (const Case& c : cases) {
        QStringList asked;
        const QString path = ChooseSettingsPath(
            "/opt/vx/vexalor", QString::fromLatin1(c.config),
            [&](const QString& folder) {
                asked << folder;
                return c.folderWritable;
            },
            [&](const QString& file) { return c.fileBeside && file == "/opt/vx/vexalor.ini"; });
        EXPECT_EQ(path, QString::fromLatin1(c.expected))
            << "writable " << c.folderWritable << ", file beside " << c.fileBeside;
        EXPECT_EQ(asked, QStringList{"/opt/vx"});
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
