#include "app/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace vx {

QString SettingsPathFor(const QString& programPath) {
    const QFileInfo info(programPath);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    return info.absoluteDir().filePath(base + QStringLiteral(".ini"));
}

bool TracedInStatus(const QByteArray& statusText) {
    for (const QByteArray& line : statusText.split('\n')) {
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed().toLongLong() != 0;
    }
    return false;
}

bool DebuggerAttached() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    return TracedInStatus(status.readAll());
}

namespace {

QByteArray ReadSmallFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(64).trimmed() : QByteArray();
}

} // namespace

bool IsRemovableBlockDevice(const QString& sysfsDeviceDir) {
    QString dir = QFileInfo(sysfsDeviceDir).canonicalFilePath();
    if (dir.isEmpty())
        return false;
    // A partition carries no "removable" flag of its own; its disk does.
    if (QFileInfo::exists(dir + QStringLiteral("/partition")))
        dir = QFileInfo(dir).absolutePath();
    return ReadSmallFile(dir + QStringLiteral("/removable")) == "1";
}

bool FileOnRemovableDrive(const QString& path, const QString& sysfsRoot) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return IsRemovableBlockDevice(QStringLiteral("%1/dev/block/%2:%3")
                                      .arg(sysfsRoot)
                                      .arg(major(st.st_dev))
                                      .arg(minor(st.st_dev)));
}

bool ExeOnRemovableDrive() {
    return FileOnRemovableDrive(QCoreApplication::applicationFilePath());
}

} // namespace vx
