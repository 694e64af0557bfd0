// Writing a whole file safely: the bytes go to a temporary file in the same
// folder that is renamed into place only once complete, so a failed write
// never clobbers an older file of that name.
#pragma once

#include <QByteArray>
#include <QString>

namespace vx {

// Writes `bytes` to `path`. A symbolic link at `path` is followed: the file
// it points to is the one replaced (a teacher may keep a link to a sheet or a
// settings file elsewhere). On failure returns false and sets `error` to a
// message naming the file.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error);

// The same for the program's own scratch files in the working folder (the
// preview pages, the write probe, the build note): whatever stands at `path`
// (a symbolic link, a named pipe) is replaced by the new file, never written
// through and never opened, so a link planted in a shared folder leads
// nowhere.
bool ReplaceFileAtomically(const QString& path, const QByteArray& bytes, QString* error);

// What the teacher reads when a file cannot be written: "Impossible de créer
// le fichier " and the file's full path.
QString CannotCreateMessage(const QString& path);

} // namespace vx
