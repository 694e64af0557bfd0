#include "output/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vx {

namespace {

QString Failure(const QString& path, const QString& why) {
    return QStringLiteral("%1: %2").arg(QFileInfo(path).absoluteFilePath(), why);
}

} // namespace

QString CannotCreateMessage(const QString& path) {
    return QStringLiteral("Impossible de créer le fichier %1")
        .arg(QFileInfo(path).absoluteFilePath());
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    const bool ok =
        file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!ok && error)
        *error = Failure(path, file.errorString());
    return ok;
}

bool ReplaceFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    const QFileInfo info(path);
    // A file of our own, created anew (never opened through what was there)
    // beside the target, then renamed over the name itself: rename() replaces
    // a link or a pipe instead of following or opening it.
    QTemporaryFile temp(info.dir().filePath(info.fileName() + QStringLiteral(".XXXXXX")));
    // QTemporaryFile makes its files readable by the owner only; the pages
    // and notes are ordinary files. Set on the open file, not on a name.
    if (!temp.open() || temp.write(bytes) != bytes.size() || !temp.flush() ||
        !temp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                             QFile::ReadOther)) {
        if (error)
            *error = Failure(path, temp.errorString());
        return false;
    }
    temp.close();
    if (std::rename(QFile::encodeName(temp.fileName()).constData(),
                    QFile::encodeName(info.absoluteFilePath()).constData()) != 0) {
        if (error)
            *error = Failure(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // The name now holds the file: the temporary must not remove it.
    temp.setAutoRemove(false);
    return true;
}

} // namespace vx
