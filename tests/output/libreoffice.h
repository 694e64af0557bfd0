// LibreOffice as the tests use it: files converted to PDF or CSV in one run.
#pragma once

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vx::test_support {

// Converts `files` with one run of `soffice` into `folder`/lo, through the
// export `filter` ("pdf", a CSV filter with its options), with a profile of
// its own in `folder`/profile, so that the user's LibreOffice is neither
// used nor changed. False when it did not finish within five minutes;
// `errors` gets what it said on its error output.
inline bool ConvertWith(const QString& soffice, const QDir& folder, const QStringList& files,
                        const QString& filter, QString* errors) {
    QProcess lo;
    lo.start(soffice,
             QStringList{QStringLiteral("-env:UserInstallation=file://") +
                             folder.filePath(QStringLiteral("profile")),
                         QStringLiteral("--headless"), QStringLiteral("--convert-to"), filter,
                         QStringLiteral("--outdir"), folder.filePath(QStringLiteral("lo"))} +
                 files);
    const bool finished = lo.waitForFinished(300000);
    *errors = QString::fromLocal8Bit(lo.readAllStandardError());
    return finished;
}

// RTF and OpenDocument files converted to PDF files.
inline bool ConvertToPdf(const QString& soffice, const QDir& folder, const QStringList& files,
                         QString* errors) {
    return ConvertWith(soffice, folder, files, QStringLiteral("pdf"), errors);
}

} // namespace vx::test_support
