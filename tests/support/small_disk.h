// Bad days for the file writers, made real: a disk that is full, a file that
// cannot be renamed over, a link that another user owns. All need root (a
// mount, a change of owner); callers skip with VX_GTEST_NEEDS_ROOT or
// VX_QTEST_NEEDS_ROOT when IsRoot() is false.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::test_support {

// A user id that no test process runs as: the owner of planted links.
inline constexpr uid_t kOtherUser = 54321;

// A file system of its own of `kib` kilobytes (a tmpfs on a temporary
// folder), unmounted when done.
class SmallDisk {
public:
    explicit SmallDisk(int kib = 96) {
        const std::string options = "size=" + std::to_string(kib) + "k,mode=0777";
        mounted_ = dir_.isValid() && ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(),
                                             "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_)
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

    // Takes every free block: a filler file grows until the disk refuses.
    // True when the disk is full.
    bool fill() const {
        const int fd = ::open(QFile::encodeName(filePath(QStringLiteral(".filler"))).constData(),
                              O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'x');
        bool full = false;
        for (qsizetype size = block.size(); size > 0 && !full;) {
            if (::write(fd, block.constData(), static_cast<std::size_t>(size)) < 0) {
                if (errno != ENOSPC)
                    break;
                if (size == 1)
                    full = true;
                size /= 2; // what is left of a part-used block
            }
        }
        ::close(fd);
        return full;
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

// The files of a folder as names and bytes, hidden ones included, but the
// filler of a full disk: what must not change when a write fails.
inline QMap<QString, QByteArray> Snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (info.fileName() == QLatin1String(".filler"))
            continue;
        // Only ordinary files are read: a pipe would never end.
        QFile f(info.filePath());
        files.insert(info.fileName(), !info.isFile() || info.isSymLink()
                                          ? QByteArray("<not a file>")
                                      : f.open(QIODevice::ReadOnly) ? f.readAll()
                                                                    : QByteArray("<unreadable>"));
    }
    return files;
}

// Makes a symbolic link at `link` to `target` owned by kOtherUser, as if that
// user had planted it.
inline bool PlantLink(const QString& target, const QString& link) {
    const QByteArray l = QFile::encodeName(link);
    return ::symlink(QFile::encodeName(target).constData(), l.constData()) == 0 &&
           ::lchown(l.constData(), kOtherUser, kOtherUser) == 0;
}

} // namespace vx::test_support
