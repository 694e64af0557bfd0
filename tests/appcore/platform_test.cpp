#include "app/platform.h"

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
