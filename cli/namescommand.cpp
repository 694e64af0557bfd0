// vexalor-cli names: the names a class list gives, one a line, as the tests
// made from it with --names will carry them.
#include "cli/classlists.h"
#include "cli/common.h"

#include <cstdio>

namespace vx::cli {

namespace {

// The part on the list options comes from ClassListOptionsHelp, which the test command's help uses
// too, so that both commands describe them in the same words.
QString NamesUsage() {
    return QStringLiteral(
               "Usage: vexalor-cli names FILE [options]\n"
               "\n"
               "Prints the names of the class list in FILE, one a line, as 'vexalor-cli test\n"
               "--names FILE' and the window print them on the tests: one name a line, or\n"
               "a table as school software and spreadsheets export it (CSV with ';' or\n"
               "',', tab-separated columns), its header's columns (Nom, Prénom, Élève, Nom\n"
               "et prénom…) giving the names and the class, the date of birth and any\n"
               "other column left out. Pupils of the same name are told apart by their\n"
               "class, or else by a number (\"MARTIN Léa (1)\"), and a warning on standard\n"
               "error names them.\n"
               "\nOptions:\n") +
           ClassListOptionsHelp() +
           OptionHelp(QStringLiteral("-h, --help"), QStringLiteral("show this help")) +
           QStringLiteral("\n"
                          "Exit status: 0 done, 1 standard output could not be written, 2 bad\n"
                          "arguments or a file that is no class list.\n");
}

} // namespace

// Reads the list through ReadNames, as the test command does for --names, so the spelling printed
// here is the one --adapt has to match there. Bad arguments and a refused list both arrive as
// UsageError and end in kExitUsage.
int RunNames(const QStringList& args) {
    try {
        QCommandLineParser parser;
        parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                            QStringLiteral("help")));
        parser.addOptions(ClassListOptionsFor());
        // QCommandLineParser takes the first string for the program's name and skips it, so one is
        // put before args; without it the first argument would be lost.
        if (!parser.parse(QStringList{QStringLiteral("vexalor-cli")} + args)) {
            throw UsageError{parser.errorText().simplified() +
                             QStringLiteral(" (see vexalor-cli names --help)")};
        }
        // Tested before the files are counted, so that --help works without a FILE.
        if (parser.isSet(QStringLiteral("help"))) {
            std::fputs(NamesUsage().toStdString().c_str(), stdout);
            return kExitOk;
        }
        const QStringList files = parser.positionalArguments();
        if (files.size() != 1) {
            throw UsageError{QStringLiteral("expected one class list FILE, got %1 (see "
                                            "vexalor-cli names --help)")
                                 .arg(files.size())};
        }
        const ClassListOptions options = ClassListOptionsOf(parser);
        // The whole list is read and joined before the first byte goes out: a refused list leaves
        // standard output empty.
        std::string out;
        for (const std::string& name : ReadNames(files.first(), options, "names"))
            out += name + '\n';
        // Buffered text may fail only when it is flushed, on a full disk for example; without
        // fflush the command could return kExitOk for output that was lost.
        if (!WriteStdout(out) || std::fflush(stdout) != 0) {
            Complain(QStringLiteral("names: cannot write standard output"));
            return kExitFailure;
        }
        return kExitOk;
    } catch (const UsageError& e) {
        Complain(QStringLiteral("names: ") + e.message);
        return kExitUsage;
    }
}

} // namespace vx::cli
