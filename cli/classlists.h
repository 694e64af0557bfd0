// Class lists on the command line: the options they are read with
// (--name-order, --encoding), what is said of a file that gives no list, and
// the names command, which prints the names a list gives as the tests will
// carry them.
#pragma once

#include "sheets/classlist.h"

#include <QCommandLineParser>
#include <QString>

#include <string>
#include <vector>

namespace vx::cli {

// The options of a class list, for the parser and for the help.
QList<QCommandLineOption> ClassListOptionsFor();
QString ClassListOptionsHelp();

// What the parser was given of them. Throws UsageError.
ClassListOptions ClassListOptionsOf(const QCommandLineParser& parser);

// The names of the list in FILE; a warning on standard error names the
// pupils told apart from a namesake, "COMMAND: warning: …". Throws
// UsageError saying what is wrong with the file or the list.
std::vector<std::string> ReadNames(const QString& path, const ClassListOptions& options,
                                   const char* command);

} // namespace vx::cli
