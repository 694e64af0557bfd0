// What the commands of vexalor-cli share: their options' help, parsing and
// errors, the output folder, JSON text, the paths they print and the files
// they write all or none.
#pragma once

#include "cli/commands.h"
#include "output/formats.h"
#include "output/jsonlines.h"
#include "output/pdf.h"
#include "output/savefile.h"
#include "sheets/quiz.h"
#include "sheets/sheet.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::cli {

// A bad argument: the message names the option and what it accepts.
struct UsageError {
    QString message;
};

// A folder or file the run cannot write: the message names it and says why.
struct WriteError {
    QString message;
};

QString FromView(std::string_view text);

// Runs a command's body and turns what it throws into its exit status, with
// one line on standard error named after the command ("sheet: ..."): a bad
// argument exits kExitUsage, a file that cannot be written kExitFailure.
// Anything else the core throws (the options are checked first, so it has
// nothing to refuse) still ends the run with a message, never an abort.
int RunReporting(const char* command, const std::function<int()>& body);

// "1 to 40 (default 20)"
QString RangeText(SettingRange range);

// "  --questions N     questions on a sheet, 1 to 40 (default 20)": the
// option and its value in a column of 18, the help's lines after it.
QString OptionHelp(const QString& option, const QString& help);

// "a, b, c or d"
QString JoinOr(const QStringList& names);
// "a, b, c and d"
QString JoinAnd(const QStringList& names);

bool IsAsciiDigits(const QString& text);

// "puiss1, puiss2, ... or nbp10": the kinds a section of a test or a series
// may take, every kind but the table of primes.
QString ExerciseKindNames();

// A --section value ("puiss1:2:4"), its first field an exercise kind.
struct SectionFields {
    Kind kind = Kind::Puiss1;
    QStringList fields; // all of them, the kind's first
};

// The fields of a --section value split at ':', at most as many as
// `shape` names ("KIND[:LEVEL[:COUNT]]"), the first an exercise kind.
// Throws UsageError.
SectionFields SplitSection(const QString& value, const QString& shape);

// A whole field of a --section value (`what`: "LEVEL", "COUNT"), within
// the range; its default when empty. Throws UsageError.
int SectionNumber(const QString& field, const char* what, const QString& value, SettingRange range);

// Parses a command's arguments (after its name) into `parser`, which knows
// its options. Throws UsageError naming an unknown option or a missing
// value, with a pointer to `command`'s help.
void ParseArguments(QCommandLineParser& parser, const QStringList& args, const char* command);

// The whole number of --name, within the range; its default when absent.
// Throws UsageError.
int WholeOption(const QCommandLineParser& parser, const QString& name, SettingRange range);

// Creates the output folder when missing and makes sure a file can be
// created in it, before any file is written. Throws UsageError or
// WriteError.
void PrepareFolder(const QString& dir);

bool WriteStdout(const std::string& bytes);

// Prints the paths written, one per line; `command` names the command in a
// failure's message.
int PrintPaths(const std::vector<QString>& paths, const char* command);

// What a command says of the work of `format`'s writer (output/formats.h):
// the paths written, one per line, and a quiz file larger than
// kMoodleUploadLimit named with a warning on standard error; for a format
// written on standard output, nothing more once its last bytes are out; or
// the failure, the file's name and the system's reason. Returns the exit
// status.
int ReportWritten(const FormatInfo& format, const Written& written, const char* command);

// Standard output as a writer's stream.
class StdoutSink final : public ByteSink {
public:
    using ByteSink::write;
    bool write(const char* data, std::size_t size) override;
};

// "test: warning: NAME.xml is 515.3 MB, ...": what the command line says of
// a quiz file larger than a Moodle site usually takes.
QString QuizSizeWarning(const QString& path, std::uint64_t bytes, const char* command);

// On a terminal, long work says how far it got on standard error; piped or
// redirected, the command stays silent.
Progress TerminalProgress(const char* command);

// Before a command makes its QGuiApplication (fonts and page layout need
// the GUI classes, but no screen): the offscreen platform unless another is
// asked for, and Qt's word about a missing runtime folder kept quiet.
void PrepareGui();

} // namespace vx::cli
