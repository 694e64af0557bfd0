// The commands of vexalor-cli. Each takes the arguments that follow its name
// and returns the process exit status: 0 done, 2 bad input (with one line on
// standard error).
#pragma once

#include <QStringList>

namespace vx::cli {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int RunLevels(const QStringList& args);
int RunRtf(const QStringList& args);
// program: main's argv[0], which names the application object that PDF
// output needs.
int RunSheet(const QStringList& args, char* program);
int RunTest(const QStringList& args, char* program);
int RunNames(const QStringList& args);
int RunFlash(const QStringList& args, char* program);

// Prints "vexalor-cli: <message>" on standard error.
void Complain(const QString& message);

} // namespace vx::cli
