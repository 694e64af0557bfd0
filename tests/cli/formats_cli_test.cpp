// The table of output formats against the two commands: each row's name is
// taken by exactly the commands its row offers it to, and what it writes
// goes where the row says (files of its extension, or standard output);
// elsewhere the command refuses it with its list of formats. The options
// that only some formats take name those formats in their refusals.
#include "output/formats.h"

#include "cli_runner.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using vx::Command;
using vx::FormatInfo;
using vx::test_support::CliResult;
using vx::test_support::Lines;
using vx::test_support::RunCli;

struct CommandRun {
    Command command;
    QStringList args;    // a run that succeeds in every format the command offers
    const char* refusal; // what it says of a format it does not offer
};

const CommandRun kRuns[] = {
    {Command::Sheet,
     {"sheet", "puiss1", "--ref", "070319", "--questions", "2"},
     "vexalor-cli: sheet: --format: expected json, rtf, pdf, txt, odt, moodle, gift or html, got "
     "'%1'\n"},
    {Command::Test,
     {"test", "--ref", "P1S2x1_070319"},
     "vexalor-cli: test: --format: expected pdf, rtf, odt, json, moodle, gift or html, got '%1'\n"},
};

bool IsEmptyDir(const QString& dir) {
    return QDir(dir).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A run in `format` (none: the command's default) with its files in `dir`.
CliResult RunIn(const CommandRun& run, const QString& format, bool writesFiles,
                const QString& dir) {
    QStringList args = run.args;
    if (!format.isEmpty())
        args << "--format" << format;
    if (writesFiles)
        args << "--out" << dir;
    return RunCli(args, {}, dir);
}

// What an offered format wrote: its own files in the folder, the first of
// its extension, or lines of JSON and no file.
void ExpectWrittenAs(const FormatInfo& format, const CliResult& r, const QString& dir) {
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    const QStringList lines = Lines(r.out);
    ASSERT_FALSE(lines.isEmpty());
    if (!format.writesFiles) {
        EXPECT_TRUE(lines.first().startsWith('{')) << lines.first().toStdString();
        EXPECT_TRUE(IsEmptyDir(dir));
        return;
    }
    EXPECT_TRUE(lines.first().endsWith(vx::ExtensionOf(format))) << lines.first().toStdString();
    for (const QString& path : lines)
        EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), lines.size());
}

TEST(CliFormats, EachRowTakenExactlyWhereOffered) {
    for (const CommandRun& run : kRuns) {
        for (const FormatInfo& format : vx::Formats()) {
            const QString name = QString::fromUtf8(format.name.data(), format.name.size());
            SCOPED_TRACE((run.args.first() + " --format " + name).toStdString());
            QTemporaryDir dir;
            const CliResult r = RunIn(run, name, format.writesFiles, dir.path());
            if (format.offer(run.command).offered()) {
                ExpectWrittenAs(format, r, dir.path());
            } else {
                EXPECT_EQ(r.status, 2);
                EXPECT_EQ(r.err.toStdString(),
                          QString::fromLatin1(run.refusal).arg(name).toStdString());
                EXPECT_TRUE(IsEmptyDir(dir.path()));
            }
        }
        // No row of that name, in another letter case than a row's, or none
        // given: the command's default.
        for (const QString name : {"docx", "PDF"}) {
            const CliResult r = RunCli(run.args + QStringList{"--format", name});
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err.toStdString(),
                      QString::fromLatin1(run.refusal).arg(name).toStdString());
        }
        QTemporaryDir dir;
        SCOPED_TRACE(run.args.first().toStdString() + " by default");
        ExpectWrittenAs(vx::DefaultFormat(run.command), RunIn(run, {}, true, dir.path()),
                        dir.path());
    }
}

// What a new row must hold for the commands and the window to use it: a
// writer for each command offering it, a place of its own in that
// command's lists, one default per command, an extension for files, and
// for the window a label and what renders its files.
TEST(CliFormats, EveryRowIsWhole) {
    for (const Command command : {Command::Sheet, Command::Test}) {
        std::set<int> places;
        int defaults = 0;
        for (const FormatInfo& format : vx::Formats()) {
            const vx::CommandOffer& offer = format.offer(command);
            if (!offer.offered())
                continue;
            SCOPED_TRACE(std::string(format.name));
            EXPECT_TRUE(places.insert(offer.place).second);
            EXPECT_FALSE(offer.help.empty());
            EXPECT_TRUE(command == Command::Sheet ? format.writeSheets != nullptr
                                                  : format.writeTests != nullptr);
            defaults += offer.byDefault;
        }
        EXPECT_EQ(defaults, 1);
        ASSERT_FALSE(places.empty());
        EXPECT_EQ(*places.rbegin(), static_cast<int>(places.size()));
    }
    for (const FormatInfo& format : vx::Formats()) {
        SCOPED_TRACE(std::string(format.name));
        EXPECT_EQ(format.writesFiles, format.extension.starts_with('.'));
        if (!format.windowAction.empty()) {
            EXPECT_FALSE(format.windowLabel.empty());
            EXPECT_TRUE(format.render || format.quiz);
        }
    }
}

// The refusals that name the formats an option goes with, as the rows
// select them.
TEST(CliFormats, OptionsOfSomeFormatsNameThem) {
    struct Case {
        QStringList args;
        const char* err;
    };
    const QStringList sheet = {"sheet", "puiss1", "--ref", "070319"};
    const QStringList test = {"test", "--ref", "P1S2x1_070319"};
    const Case cases[] = {
        {sheet + QStringList{"--format", "json", "--large"},
         "vexalor-cli: sheet: --large: only with a format that writes files (rtf, pdf, txt, odt, "
         "moodle, gift or html); --format json writes the sheet markup, which has no print size\n"},
        {sheet + QStringList{"--format", "json", "--out", "x"},
         "vexalor-cli: sheet: --out: only with a format that writes files (rtf, pdf, txt, odt, "
         "moodle, gift or html); --format json writes on standard output\n"},
        {sheet + QStringList{"--bundle"},
         "vexalor-cli: sheet: --bundle: only with --format pdf, got --format rtf (the default)\n"},
        {sheet + QStringList{"--format", "odt", "--bundle"},
         "vexalor-cli: sheet: --bundle: only with --format pdf, got --format odt\n"},
        {{"sheet", "table", "--format", "gift"},
         "vexalor-cli: sheet: --format gift: the table of primes has no questions to ask\n"},
        {test + QStringList{"--format", "json", "--title", "T"},
         "vexalor-cli: test: --title: only with --format pdf, rtf or odt; --format json writes the "
         "items, "
         "without the header\n"},
        {test + QStringList{"--format", "moodle", "--large"},
         "vexalor-cli: test: --large: only with --format pdf, rtf or odt; --format moodle writes "
         "the items, "
         "which have no print size\n"},
        {test + QStringList{"--format", "gift", "--scale", "20"},
         "vexalor-cli: test: --scale: only with --format pdf, rtf, odt, json or moodle; --format "
         "gift holds "
         "no marks\n"},
        {test + QStringList{"--format", "rtf", "--duplex"},
         "vexalor-cli: test: --duplex: only with --format pdf, got --format rtf\n"},
        {{"test", "--section", "puiss1", "--names", "x", "--adapt", "A=large", "--format", "json"},
         "vexalor-cli: test: --adapt: large only with --format pdf, rtf or odt, got 'A=large'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.toStdString(), c.err);
    }
}

} // namespace
