// vexalor-cli levels: the classes of items of every kind and level, with
// their bounds and their shares, so that a teacher can read what a level
// holds and an outside tool can check that versions are equally hard (each
// item of the JSON output of `sheet` and `test` names its class).
#include "cli/commands.h"
#include "cli/common.h"
#include "sheets/fair.h"
#include "sheets/kinds.h"
#include "sheets/sheet.h"

#include <string>

namespace vx::cli {

namespace {

// Prints the item classes of each exercise kind and level, once with the calculator allowed and
// once without, as text or JSON. RunLevels settles the options first, then has LevelsText or
// LevelsJson build the whole output in one string before writing it. Both builders walk the same
// nested loops and take their data from FairLevelOfKind, so a change to the walk in one belongs in
// the other too if the formats are to agree.
const char kLevelsUsage[] =
    "Usage: vexalor-cli levels [--format text|json]\n"
    "\n"
    "Lists, for every exercise kind and level, the classes of items that the\n"
    "sheets of a class set and the versions of a test draw from: each version\n"
    "takes as many items of each class (shares by weight, none more than the\n"
    "class holds). With the calculator forbidden a test keeps within the\n"
    "level's stated bound.\n";

std::string LevelsText() {
    std::string out;
    for (const KindInfo& info : Kinds()) {
        if (!IsExercise(info.kind))
            continue;
        for (int level = kLevelEasy; level <= kLevelDeep; ++level) {
            out += std::string(info.name) + " " + std::to_string(level) + " " +
                   std::string(LevelName(level)) + "\n";
            for (const bool calculator : {true, false}) {
                const FairLevel fair = FairLevelOfKind(info.kind, level, calculator);
                // The second heading has no line end, because the next statement closes it: an
                // empty handBound gives "calculatrice interdite (les mêmes)", a bound B gives
                // "calculatrice interdite : B".
                out += calculator ? "  calculatrice autorisée\n" : "  calculatrice interdite";
                if (!calculator)
                    out += fair.handBound.empty() ? std::string(" (les mêmes)\n")
                                                  : " : " + std::string(fair.handBound) + "\n";
                for (const ItemClass& c : fair.classes) {
                    out += "    " + std::string(c.id) + "  poids " + std::to_string(c.weight) +
                           ", " + std::to_string(c.capacity) + " items : " + std::string(c.label) +
                           "\n";
                }
            }
        }
    }
    return out;
}

std::string LevelsJson() {
    std::string out = "[";
    // Declared outside all the loops because the objects form one flat array across kinds and
    // levels: the first is preceded by a bare newline, later ones by a comma, whichever kinds are
    // skipped.
    bool firstLevel = true;
    for (const KindInfo& info : Kinds()) {
        if (!IsExercise(info.kind))
            continue;
        for (int level = kLevelEasy; level <= kLevelDeep; ++level) {
            for (const bool calculator : {true, false}) {
                const FairLevel fair = FairLevelOfKind(info.kind, level, calculator);
                out += firstLevel ? "\n" : ",\n";
                firstLevel = false;
                out += "{\"kind\":";
                // AppendJsonString has to supply the quotes as well, since none are written around
                // its values here.
                AppendJsonString(out, std::string(info.name));
                out += ",\"level\":" + std::to_string(level) +
                       ",\"calculator\":" + (calculator ? "true" : "false") + ",\"bound\":";
                AppendJsonString(out, std::string(fair.handBound));
                out += ",\"classes\":[";
                for (std::size_t k = 0; k < fair.classes.size(); ++k) {
                    const ItemClass& c = fair.classes[k];
                    out += k ? ",{\"class\":" : "{\"class\":";
                    AppendJsonString(out, std::string(c.id));
                    out += ",\"label\":";
                    AppendJsonString(out, std::string(c.label));
                    out += ",\"weight\":" + std::to_string(c.weight) +
                           ",\"capacity\":" + std::to_string(c.capacity) + "}";
                }
                out += "]}";
            }
        }
    }
    // With no object written this still closes a valid empty array.
    return out + "\n]\n";
}

} // namespace

int RunLevels(const QStringList& args) {
    QString format = QStringLiteral("text");
    for (int i = 0; i < args.size(); ++i) {
        // Help wins as soon as it is reached, before the format is checked: "--format xml --help"
        // prints the usage.
        if (args[i] == QLatin1String("-h") || args[i] == QLatin1String("--help")) {
            return WriteStdout(kLevelsUsage) ? kExitOk : kExitFailure;
        }
        // A trailing --format without a value falls through to the complaint below. The value is
        // taken unseen, so "--format --help" is refused as a format; if repeated, the last one
        // counts.
        if (args[i] == QLatin1String("--format") && i + 1 < args.size()) {
            format = args[++i];
            continue;
        }
        Complain(
            QStringLiteral("levels: unexpected '%1' (see vexalor-cli levels --help)").arg(args[i]));
        return kExitUsage;
    }
    if (format != QLatin1String("text") && format != QLatin1String("json")) {
        Complain(QStringLiteral("levels: --format is text or json, not '%1'").arg(format));
        return kExitUsage;
    }
    const std::string out = format == QLatin1String("json") ? LevelsJson() : LevelsText();
    // Output may sit in the stdio buffer, so a full disk can show only at the flush; without it
    // the command could report success for lost output.
    if (!WriteStdout(out) || std::fflush(stdout) != 0) {
        Complain(QStringLiteral("levels: cannot write standard output"));
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace vx::cli
