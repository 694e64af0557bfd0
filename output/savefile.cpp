#include "output/savefile.h"

#include <QFileInfo>
#include <QSaveFile>

namespace vx {

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
                    file.commit();
    if (!ok && error)
        *error = QStringLiteral("%1: %2").arg(QFileInfo(path).absoluteFilePath(), file.errorString());
    return ok;
}

} // namespace vx
