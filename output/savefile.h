// Writing a whole file safely: the bytes go to a temporary file in the same
// folder that is renamed into place only once complete, so a failed write
// never clobbers an older file of that name.
#pragma once

#include <QByteArray>
#include <QString>

namespace vx {

// Writes `bytes` to `path`. On failure returns false and sets `error` to a
// message naming the file.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error);

} // namespace vx
