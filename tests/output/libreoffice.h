// LibreOffice as the tests use it: RTF files converted to PDF in one run.
#pragma once

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vx::test_support {

// Converts `files` to PDF files in `folder`/lo with one run of `soffice`,
// with a profile of its own in `folder`/profile, so that the user's
// LibreOffice is neither used nor changed. False when it did not finish
// within five minutes; `errors` gets what it said on its error output.
inline bool ConvertToPdf(const QString& soffice, const QDir& folder, const QStringList& files,
                         QString* errors) {
    QProcess lo;
    lo.start(soffice, QStringList{QStringLiteral("-env:UserInstallation=file://") +
                                      folder.filePath(QStringLiteral("profile")),
                                  QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                  QStringLiteral("pdf"), QStringLiteral("--outdir"),
                                  folder.filePath(QStringLiteral("lo"))} +
                          files);
    const bool finished = lo.waitForFinished(300000);
    *errors = QString::fromLocal8Bit(lo.readAllStandardError());
    return finished;
}

} // namespace vx::test_support
