// vexalor-cli: the sheets of Vexalor from the command line.
#include "cli/commands.h"

#include <QStringList>

#include <cstdio>

namespace {

// Turns the command line into a list of Qt strings and hands it to the function of the command
// named first, whose return value becomes the exit code. Help and version are answered here and
// need no command function. Names are compared exactly, so "Levels" is an unknown command.
const char kUsage[] =
    "Usage: vexalor-cli COMMAND [options]\n"
    "\n"
    "Exercise sheets on powers, from the command line.\n"
    "\n"
    "Commands:\n"
    "  levels   List the classes of items of every kind and level, with their\n"
    "           bounds (see 'vexalor-cli levels --help').\n"
    "  rtf      Read sheet markup (UTF-8) on standard input, write the RTF document\n"
    "           on standard output.\n"
    "  sheet    Draw exercise sheets and their corrections as JSON lines or as RTF,\n"
    "           PDF (A4, one file per sheet or all the sheets bundled) or text files\n"
    "           (see 'vexalor-cli sheet --help').\n"
    "  test     Make graded tests of several sections, one version per pupil, with\n"
    "           their corrections and the marking grid, as PDF or RTF files or JSON\n"
    "           lines (see 'vexalor-cli test --help').\n"
    "  names    Print the names a class list gives, one a line, as the tests carry\n"
    "           them (see 'vexalor-cli names --help').\n"
    "  flash    Make a series of questions flash for the board, as JSON lines (its\n"
    "           code, questions and answers) or as the pupils' answer slips and their\n"
    "           correction in PDF (see 'vexalor-cli flash --help').\n"
    "\n"
    "Options:\n"
    "  -h, --help     Show this help.\n"
    "  -v, --version  Show the version.\n";

} // namespace

int main(int argc, char** argv) {
    // No application object here: a command that needs Qt's GUI classes
    // (page layout, PDF) makes its own once its options are known.
    QStringList args;
    // Starts at 1 to leave out the program name, and decodes from the locale's encoding so that
    // accented arguments survive.
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // A missing command is a usage error, so the help goes to stderr; when asked for, it goes to
    // stdout. This check also protects takeFirst below, which needs a non-empty list.
    if (args.isEmpty()) {
        std::fputs(kUsage, stderr);
        return vx::cli::kExitUsage;
    }
    // Removes the command, so its function sees its own options only: "levels --help" reaches
    // RunLevels as "--help" alone.
    const QString command = args.takeFirst();
    if (command == QLatin1String("-h") || command == QLatin1String("--help") ||
        command == QLatin1String("help")) {
        std::fputs(kUsage, stdout);
        return vx::cli::kExitOk;
    }
    if (command == QLatin1String("-v") || command == QLatin1String("--version")) {
        std::printf("vexalor-cli %s\n", VEXALOR_VERSION);
        return vx::cli::kExitOk;
    }
    if (command == QLatin1String("levels"))
        return vx::cli::RunLevels(args);
    if (command == QLatin1String("rtf"))
        return vx::cli::RunRtf(args);
    // argv[0] is passed separately because args no longer holds the program name.
    if (command == QLatin1String("sheet"))
        return vx::cli::RunSheet(args, argv[0]);
    if (command == QLatin1String("test"))
        return vx::cli::RunTest(args, argv[0]);
    if (command == QLatin1String("names"))
        return vx::cli::RunNames(args);
    if (command == QLatin1String("flash"))
        return vx::cli::RunFlash(args, argv[0]);
    // The names are listed by hand, so a new command has to be added here, in kUsage and in the
    // tests above.
    vx::cli::Complain(
        QStringLiteral("unknown command '%1'; the commands are levels, rtf, sheet, test, names "
                       "and flash "
                       "(see vexalor-cli --help)")
            .arg(command));
    return vx::cli::kExitUsage;
}
