#include "app/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace vx {

QString SettingsPathFor(const QString& programPath) {
    const QFileInfo info(programPath);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    return info.absoluteDir().filePath(base + QStringLiteral(".ini"));
}

bool FolderWritable(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // access() answers for this process's user and sees read-only mounts.
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

QString ChooseSettingsPath(const QString& programPath, const QString& userConfigFolder,
                           const FolderTest& writable, const FileTest& exists) {
    const QString beside = SettingsPathFor(programPath);
    if (writable(QFileInfo(beside).absolutePath()) || exists(beside) || userConfigFolder.isEmpty())
        return beside;
    return QDir(userConfigFolder).filePath(QString::fromLatin1(kUserSettingsName));
}

QString SettingsPathForThisProgram() {
    return ChooseSettingsPath(QCoreApplication::applicationFilePath(),
                              QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation),
                              FolderWritable,
                              [](const QString& file) { return QFile::exists(file); });
}

QString ChooseWorkFolder(const QString& workingFolder, const QString& homeFolder,
                         const QString& userCacheFolder, bool startedFromMenu,
                         const FolderTest& writable) {
    if (userCacheFolder.isEmpty())
        return {};
    const auto same = [](const QString& a, const QString& b) {
        const QString ca = QFileInfo(a).canonicalFilePath();
        const QString cb = QFileInfo(b).canonicalFilePath();
        return !ca.isEmpty() ? ca == cb : QDir::cleanPath(a) == QDir::cleanPath(b);
    };
    if (!writable(workingFolder) || (startedFromMenu && same(workingFolder, homeFolder)))
        return userCacheFolder;
    return {};
}

QString UserCacheFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

QString WorkFolderForThisProgram(bool startedFromMenu) {
    return ChooseWorkFolder(QDir::currentPath(), QDir::homePath(), UserCacheFolder(),
                            startedFromMenu, FolderWritable);
}

QString WorkFile(const QString& workFolder, const QString& name) {
    return workFolder.isEmpty() ? name : QDir(workFolder).filePath(name);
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
