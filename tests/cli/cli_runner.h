// Runs vexalor-cli as a separate process and collects what it gives back.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

namespace vx::test_support {

struct CliResult {
    int status; // the exit code, or -1 when the process did not start, crashed or hung
    QByteArray out;
    QByteArray err; // with a line of the runner's own when the status is -1
};

// How long a run of vexalor-cli may take before it counts as hung.
inline constexpr int kCliTimeoutMs = 60000;

enum class Input { Close, KeepOpen };

// Runs `program`, writes `input` to it and, unless told to keep it open,
// closes its standard input. A run that does not end within `timeoutMs` is
// killed and reported as status -1.
// `prepare`, when given, sets up the process before it starts (its
// environment, its limits).
inline CliResult RunProgram(const QString& program, const QStringList& args,
                            const QByteArray& input, const QString& workingDir, int timeoutMs,
                            Input inputEnd = Input::Close,
                            const std::function<void(QProcess&)>& prepare = {}) {
    QProcess p;
    if (!workingDir.isEmpty())
        p.setWorkingDirectory(workingDir);
    if (prepare)
        prepare(p);
    p.start(program, args);
    if (!p.waitForStarted(-1)) // fails at once when the program is missing
        return {-1,
                {},
                "runner: " + program.toUtf8() + " did not start: " + p.errorString().toUtf8() +
                    '\n'};
    p.write(input);
    if (inputEnd == Input::Close)
        p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(-1);
        CliResult hung{-1, p.readAllStandardOutput(), p.readAllStandardError()};
        hung.err += "runner: " + program.toUtf8() + " did not finish within " +
                    QByteArray::number(timeoutMs) + " ms and was killed\n";
        return hung;
    }
    CliResult r{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                p.readAllStandardOutput(), p.readAllStandardError()};
    if (r.status == -1)
        r.err += "runner: " + program.toUtf8() + " crashed\n";
    return r;
}

inline CliResult RunCli(const QStringList& args, const QByteArray& input = {},
                        const QString& workingDir = {}, int timeoutMs = kCliTimeoutMs) {
    return RunProgram(QStringLiteral(VEXALOR_CLI_PATH), args, input, workingDir, timeoutMs);
}

// RunCli with the process set up by `prepare` first.
inline CliResult RunCliPrepared(const std::function<void(QProcess&)>& prepare,
                                const QStringList& args) {
    return RunProgram(QStringLiteral(VEXALOR_CLI_PATH), args, {}, {}, kCliTimeoutMs, Input::Close,
                      prepare);
}

// The lines of a command's output, without the empty one after the last line end.
inline QStringList Lines(const QByteArray& out) {
    QStringList lines = QString::fromUtf8(out).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// One line of JSON output as an object; a line that is none fails the test.
inline QJsonObject ParseLine(const QString& line) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_TRUE(doc.isObject());
    return doc.object();
}

// A file's bytes, or "missing".
inline QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

// The text of each page of a PDF, laid out by pdftotext.
inline QStringList PdfPages(const QString& path) {
    QProcess p;
    p.start("pdftotext", {"-layout", "-enc", "UTF-8", path, "-"});
    p.waitForFinished(kCliTimeoutMs);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    pages.removeLast(); // after the last form feed
    return pages;
}

} // namespace vx::test_support
