// The runner of the CLI tests: a run that hangs, crashes or cannot start
// must fail the test that made it, never pass as status 0.
#include "cli_runner.h"

#include <gtest/gtest.h>

namespace {

using vx::test_support::CliResult;
using vx::test_support::Input;
using vx::test_support::RunProgram;

TEST(CliRunner, RunsThatDoNotEndWellReportMinusOne) {
    struct Case {
        const char* what;
        QString program;
        QStringList args;
        Input input;
        int timeoutMs;
        const char* said; // what the runner adds to the error output
    };
    const Case cases[] = {
        // Reads its standard input to the end, which never comes.
        {"hang",
         QStringLiteral(VEXALOR_CLI_PATH),
         {"rtf"},
         Input::KeepOpen,
         300,
         "did not finish within 300 ms"},
        {"crash",
         "sh",
         {"-c", "kill -SEGV $$"},
         Input::Close,
         vx::test_support::kCliTimeoutMs,
         "crashed"},
        {"missing program",
         "vexalor-no-such-program",
         {},
         Input::Close,
         vx::test_support::kCliTimeoutMs,
         "did not start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliResult r = RunProgram(c.program, c.args, "<b>x", {}, c.timeoutMs, c.input);
        EXPECT_EQ(r.status, -1);
        EXPECT_TRUE(r.err.contains(c.said)) << r.err.toStdString();
    }
}

} // namespace
