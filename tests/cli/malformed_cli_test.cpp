// Outsized and malformed input through the command-line tool: a clear
// outcome, never a crash.
#include "tests/cli/cli_runner.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using vx::test_support::RunCli;

TEST(CliMalformed, FiftyMegabytesOfMarkup) {
    QByteArray input;
    input.reserve(50 << 20);
    const QByteArray row = "1°) 7<sup>4</sup> = <cf=jaune>2 401<cf=auto>{}\\<br>";
    while (input.size() < (50 << 20))
        input += row;
    const auto r = RunCli({"rtf"}, input);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("{\\rtf1"));
    EXPECT_TRUE(r.out.endsWith("\\par }"));
    EXPECT_GT(r.out.size(), input.size() / 2);
}

TEST(CliMalformed, NestedUnclosedTags) {
    QByteArray input;
    for (int i = 0; i < 100000; ++i)
        input += "<b><i><u><sup><te=24><ce=rouge>x";
    input += "<b";
    const auto r = RunCli({"rtf"}, input);
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.endsWith("x\\b }"));
    // Opening tags only switch formats: no group is opened, none left open.
    EXPECT_EQ(r.out.count('{'), 8); // those of the header alone
}

TEST(CliMalformed, TenThousandCharacterTitle) {
    QString title;
    for (int i = 0; i < 1000; ++i)
        title += QStringLiteral("Prénom {}\\");
    const auto r = RunCli({"sheet", "puiss1", "--ref", "102030", "--questions", "2", "--format",
                           "json", "--title", title});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject sheet = QJsonDocument::fromJson(r.out).object();
    EXPECT_TRUE(sheet.value("question").toString().contains(title));
    EXPECT_TRUE(sheet.value("correction").toString().contains(title));
}

} // namespace
