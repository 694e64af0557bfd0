/*
 * Feeds short markup to the rtf command on standard input and checks the exact bytes, the exit
 * status (0 for a conversion, 2 for refused input or arguments) and which stream carries the
 * answer.
 */
#include "markup/markup.h"

#include "cli_runner.h"

#include <gtest/gtest.h>

namespace {

using vx::test_support::CliResult;
using vx::test_support::RunCli;

TEST(CliRtf, ConvertsStandardInput) {
    const CliResult r = RunCli({"rtf"}, "<b>x</b>");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.toStdString(), std::string(vx::kRtfHeader) + "\\b x\\b0 }");
    EXPECT_TRUE(r.err.isEmpty());
}

TEST(CliRtf, WritesWindows1252Bytes) {
    const CliResult r = RunCli({"rtf"}, "1°) é");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.endsWith("1\xB0) \xE9}"));
}

TEST(CliRtf, RefusesInvalidUtf8WithItsOffset) {
    // Byte 0xE9 opens a three-byte UTF-8 sequence that z cannot continue. Three ASCII bytes come
    // before it, so the offset counts from zero.
    const CliResult r = RunCli({"rtf"}, "abc\xE9z");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains("byte offset 3")) << r.err.toStdString();
}

TEST(Cli, HelpVersionAndBadCommands) {
    CliResult r = RunCli({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.contains("rtf"));
    r = RunCli({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "vexalor-cli " VEXALOR_PROJECT_VERSION "\n");
    r = RunCli({"frobnicate"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("frobnicate"));
    r = RunCli({"rtf", "--bogus"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.isEmpty());
}

} // namespace
