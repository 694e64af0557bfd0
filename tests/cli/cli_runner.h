// Runs vexalor-cli as a separate process and collects what it gives back.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vx::test_support {

struct CliResult {
    int status; // the exit code, or -1 when the process crashed or hung
    QByteArray out;
    QByteArray err;
};

inline CliResult RunCli(const QStringList& args, const QByteArray& input = {},
                        const QString& workingDir = {}) {
    QProcess p;
    if (!workingDir.isEmpty())
        p.setWorkingDirectory(workingDir);
    p.start(QStringLiteral(VEXALOR_CLI_PATH), args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// The lines of a command's output, without the empty one after the last line end.
inline QStringList Lines(const QByteArray& out) {
    QStringList lines = QString::fromUtf8(out).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace vx::test_support
