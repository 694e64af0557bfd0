/*
 * Works out where settings and work files go, and reads a few facts about the process and its
 * drive from the system. The Choose functions decide from their arguments and the tests they are
 * handed, while the ForThisProgram functions feed them the real paths and FolderWritable. Nothing
 * is remembered between calls, and a probe that cannot read its source answers false.
 */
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

// Only the last dot of the file name counts, so dots in folder names do no harm:
// "/opt/a.b/tool.v2.bin" gives "/opt/a.b/tool.v2.ini", and "/opt/a.b/tool" gives
// "/opt/a.b/tool.ini".
QString SettingsPathFor(const QString& programPath) {
    const QFileInfo info(programPath);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    return info.absoluteDir().filePath(base + QStringLiteral(".ini"));
}

// Creating a file in a folder takes both the right to write it and the right to enter it, hence
// the two flags.
bool FolderWritable(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // access() answers for this process's user and sees read-only mounts.
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

QStringList SystemProgramFolders() {
    // The folder the package installs to, and the ones a distribution or an
    // administrator puts programs in. The local ones count too: a program
    // there is shared by the machine's users as well.
    QStringList folders = {QStringLiteral(VEXALOR_INSTALL_BINDIR),
                           QStringLiteral("/usr/bin"),
                           QStringLiteral("/bin"),
                           QStringLiteral("/usr/sbin"),
                           QStringLiteral("/sbin"),
                           QStringLiteral("/usr/local/bin"),
                           QStringLiteral("/usr/games"),
                           QStringLiteral("/usr/local/games")};
    // The program's own path comes with its links resolved.
    for (qsizetype i = 0, n = folders.size(); i < n; ++i) {
        // Empty for a folder that does not exist, which then stays in the list under its given
        // name only. The loop's end is fixed beforehand because real paths are appended to the
        // list being walked.
        const QString real = QFileInfo(folders[i]).canonicalFilePath();
        if (!real.isEmpty() && !folders.contains(real))
            folders << real;
    }
    return folders;
}

QString ChooseSettingsPath(const QString& programPath, const QString& userConfigFolder,
                           const QStringList& systemFolders, const FolderTest& writable,
                           const FileTest& exists) {
    const QString beside = SettingsPathFor(programPath);
    const QString folder = QDir::cleanPath(QFileInfo(beside).absolutePath());
    const QString inUserFolder =
        userConfigFolder.isEmpty()
            ? QString()
            : QDir(userConfigFolder).filePath(QString::fromLatin1(kUserSettingsName));
    // This test comes before the writable one, otherwise root would get a file beside an installed
    // program. The comparison is textual and exact: a trailing slash is cleaned away, links are
    // not followed, and a subfolder of a system folder does not match.
    for (const QString& system : systemFolders) {
        if (!system.isEmpty() && QDir::cleanPath(system) == folder)
            return inUserFolder;
    }
    // An existing file keeps its place even in a folder that takes no new ones. Without a
    // configuration folder the path beside the program is the last resort, writable or not.
    if (writable(folder) || exists(beside) || userConfigFolder.isEmpty())
        return beside;
    return inUserFolder;
}

QString SettingsPathForThisProgram() {
    return ChooseSettingsPath(QCoreApplication::applicationFilePath(),
                              QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation),
                              SystemProgramFolders(), FolderWritable,
                              [](const QString& file) { return QFile::exists(file); });
}

QString ChooseWorkFolder(const QString& workingFolder, const QString& homeFolder,
                         const QString& userCacheFolder, bool startedFromMenu,
                         const FolderTest& writable) {
    // With no cache folder to fall back on, the relative names are kept even if the working folder
    // is not writable.
    if (userCacheFolder.isEmpty())
        return {};
    // Links are resolved because the current folder may be reported by its real path while the
    // home folder is named through a link. If the first folder exists and the second does not,
    // they differ; the cleaned texts are compared only when the first cannot be resolved.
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

// The label is 10 characters long, and trimming drops the tab after it: "TracerPid:\t0" gives
// false, "TracerPid:\t4312" gives true. A text without the line counts as not traced.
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

// The trim removes the newline that ends a sysfs value, so "1\n" compares equal to "1". A file
// that cannot be opened reads as empty.
QByteArray ReadSmallFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(64).trimmed() : QByteArray();
}

} // namespace

bool IsRemovableBlockDevice(const QString& sysfsDeviceDir) {
    // The link must be resolved before going up a level: "/sys/dev/block/8:17" points into the
    // device tree, where a partition's folder lies inside its disk's. The parent of the unresolved
    // path would be "/sys/dev/block", which is no disk.
    QString dir = QFileInfo(sysfsDeviceDir).canonicalFilePath();
    if (dir.isEmpty())
        return false;
    // A partition carries no "removable" flag of its own; its disk does.
    if (QFileInfo::exists(dir + QStringLiteral("/partition")))
        dir = QFileInfo(dir).absolutePath();
    return ReadSmallFile(dir + QStringLiteral("/removable")) == "1";
}

// The file's device number leads to its sysfs entry: major 8, minor 17 gives
// "<root>/dev/block/8:17". stat follows links, so the drive of the target counts. A file system
// without a block device, such as tmpfs, has no entry there and gives false.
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
