// vexalor-cli sheet: draws exercise sheets and writes them in one of the
// formats of the table (output/formats.h), the question sheet and its
// correction side by side.
#include "cli/common.h"
#include "output/formats.h"
#include "output/pages.h"
#include "sheets/setting_table.h"
#include "sheets/sheet.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace vx::cli {

namespace {

// Used both by the help text and by the range check in ParseRequest, so that the two cannot
// differ.
constexpr int kMaxCount = 500;

// The kinds whose sheets print an instruction of their own, a line each:
// ";\nfor regles "Écrire sous la forme d'une seule puissance"".
QString OwnInstructionsHelp() {
    // Each entry starts with ";\n", so that the text can follow directly on a sentence of the
    // help. It stays empty when no kind has an instruction of its own.
    QString text;
    for (const KindInfo& info : Kinds()) {
        if (!info.instruction.empty()) {
            text += QStringLiteral(";\nfor %1 \"%2\"")
                        .arg(FromView(info.name), FromView(info.instruction));
        }
    }
    return text;
}

// The help of each sheet setting, in the table's order.
QString SettingsHelp() {
    QString text;
    for (const SheetSettingInfo& info : SheetSettingTable()) {
        // A setting without a value name shows as the bare option, which is also how it is typed:
        // ParseRequest registers it as a flag.
        QString option = QStringLiteral("--") + FromView(info.option);
        if (!info.valueName.empty())
            option += QLatin1Char(' ') + FromView(info.valueName);
        // The table's help texts hold markers in braces for what is computed here. A marker that a
        // text does not contain makes replace do nothing, so every row can go through the same
        // chain.
        const QString help = FromView(info.help)
                                 .replace(QStringLiteral("{range}"), RangeText(info.range))
                                 .replace(QStringLiteral("{default}"), FromView(info.designText))
                                 .replace(QStringLiteral("{own}"), OwnInstructionsHelp())
                                 .replace(QStringLiteral("{pages}"),
                                          JoinAnd(FormatNames(Command::Sheet, LaysOutPages)));
        text += OptionHelp(option, help);
    }
    return text;
}

// "REF.rtf, REF.pdf, REF.txt or REF.odt": the files of the table, which has
// no questions to ask.
QString TableFileNames() {
    QStringList names;
    for (const FormatInfo& info : Formats()) {
        // Read from the format table, so that a page format added there for the sheet command
        // appears in the help without a change here.
        if (info.sheet.offered() && info.laysOutPages)
            names << QStringLiteral("REF") + ExtensionOf(info);
    }
    return JoinOr(names);
}

// The kinds, settings and formats come from their tables, while --ref, --count, --bundle, --duplex
// and --out are described by hand and have to be kept in step with ParseRequest.
QString SheetUsage() {
    QString kinds;
    for (const KindInfo& info : Kinds()) {
        // This text has a %1 of its own, filled with the kind's prefix by the inner arg before the
        // whole goes into the third column.
        const QString code = IsExercise(info.kind) ? QStringLiteral("(%1 and six digits)")
                                                   : QStringLiteral("(%1 and the bound)");
        // A negative width pads on the right: puiss1, of 6 letters, gets two blanks to fill its 8
        // columns, so that the descriptions line up.
        kinds += QStringLiteral("  %1 %2 %3\n")
                     .arg(FromView(info.name), -8)
                     .arg(FromView(info.description), -34)
                     .arg(code.arg(FromView(info.prefix)));
    }
    // A call of arg binds tighter than +, so it fills just the literal it is written on. A per
    // cent sign in the text of SettingsHelp is therefore not taken for a marker.
    return QStringLiteral(
               "Usage: vexalor-cli sheet KIND [options]\n"
               "\n"
               "Draws exercise sheets on powers with their corrections. Every sheet gets a\n"
               "reference code from which the same sheet can be made again (--ref).\n"
               "\n"
               "KIND is one of:\n") +
           kinds + QStringLiteral("\nOptions:\n") + SettingsHelp() +
           QStringLiteral(
               "  --ref CODE        make the sheet of this code again, the code as printed on\n"
               "                    the sheet (P1_070319, also typed P1 070319, p1-070319 or\n"
               "                    P1070319; KIND may then be left out, and TNP_500 gives\n"
               "                    the table up to 500) or its six digits after KIND (not\n"
               "                    with --count)\n"
               "  --count K         K different sheets, each with its own code, 1 to %1\n"
               "                    (default 1)\n")
               .arg(kMaxCount) +
           OptionHelp(QStringLiteral("--format FORMAT"), FormatsHelp(Command::Sheet)) +
           OptionHelp(QStringLiteral("--bundle"),
                      QStringLiteral("with --format %1: all the question sheets in one file and\n"
                                     "all the corrections, in the same order, in another, each\n"
                                     "sheet starting on a new page; the two files are named after\n"
                                     "the first and last codes, FIRST-LAST.pdf and\n"
                                     "FIRST-LAST_Cor.pdf (REF.pdf and REF_Cor.pdf for one sheet)")
                          .arg(JoinOr(FormatNames(Command::Sheet, Bundles)))) +
           QStringLiteral(
               "  --duplex          with --bundle: for two-sided printing, a blank page after\n"
               "                    each sheet of an odd number of pages, so that every sheet\n"
               "                    starts on the front of a leaf\n"
               "  --out DIR         folder of the files, created when missing (default: the\n"
               "                    current folder)\n"
               "  -h, --help        show this help\n"
               "\n"
               "The table has no correction: only its %1 is\n"
               "written.\n"
               "Files of the same names are replaced, all of them or none: when one cannot\n"
               "be written (a full disk, a write-protected file, a link another user made in\n"
               "a shared folder), every file stays as it was. The paths written are printed\n"
               "one per line.\n"
               "The title and the instruction print as typed, every character.\n"
               "Exit status: 0 done, 1 a file, the output folder or standard output could\n"
               "not be written (the reason follows the file's name), 2 bad arguments\n"
               "(nothing is written).\n")
               .arg(TableFileNames());
}

// What ParseRequest hands to RunSheet once the options have been checked against one another;
// RunSheet and References use it without testing the combinations again.
struct Request {
    // A starting value: ParseRequest overwrites it or throws, except with --help, when the request
    // is not used.
    Kind kind = Kind::Puiss1;
    SheetSettings settings;
    std::optional<std::string> ref; // the one sheet of this code
    // Stays 1 beside a ref, because --ref refuses --count.
    int count = 1;
    // Not null once ParseRequest has returned: a --format name that is not found gives null there
    // and is refused.
    const FormatInfo* format = &DefaultFormat(Command::Sheet);
    OutputPlace place;
};

// Gives the --ref message the spellings that ReferenceForms lists, instead of a second list typed
// here.
QStringList ReferenceFormNames() {
    QStringList forms;
    for (const std::string& form : ReferenceForms())
        forms << QString::fromStdString(form);
    return forms;
}

QString KindNames() {
    QStringList names;
    for (const KindInfo& info : Kinds())
        names << FromView(info.name);
    return JoinOr(names);
}

// ParseRequest takes the name from here for its lookups and for its messages, so that renaming an
// option in the table changes both together.
QString OptionName(SettingId id) {
    return FromView(SettingOf(id).option);
}

// The value of a sheet setting's option, or its design value when the option
// is not given. Large print, which is no part of SheetSettings, is left to
// the caller.
void ParseSetting(const QCommandLineParser& parser, const SheetSettingInfo& info,
                  SheetSettings& settings) {
    const QString name = FromView(info.option);
    switch (info.type) {
    case SettingType::Whole:
        // The row supplies the range and the setter, so a new whole-number setting needs a row in
        // the table and no code here.
        info.setNumber(settings, WholeOption(parser, name, info.range));
        return;
    case SettingType::Text:
        // info.text is a pointer to a member of SheetSettings, so this assigns the field the row
        // names. An option typed with an empty text counts as given: the field becomes empty and
        // the design text is not used.
        settings.*info.text =
            parser.isSet(name) ? parser.value(name).toStdString() : std::string(info.designText);
        return;
    case SettingType::Switch:
        if (!info.setNumber)
            return;
        // Without the option the design value stands. With it, choices[0] gives 0 and choices[1]
        // gives 1; the comparison is exact, so the same word with a capital letter is refused.
        int on = info.range.value;
        if (parser.isSet(name)) {
            const QString value = parser.value(name);
            const QString off = FromView(info.choices[0]);
            const QString onName = FromView(info.choices[1]);
            if (value != off && value != onName) {
                throw UsageError{QStringLiteral("--%1: expected %2 or %3, got '%4'")
                                     .arg(name, off, onName, value)};
            }
            on = value == onName ? 1 : 0;
        }
        info.setNumber(settings, on);
        return;
    }
}

// Settles the kind and the code, then the settings, then the format, because the later checks read
// the earlier results. A contradiction throws UsageError. With --help it sets *help, which the
// caller has to start as false, and returns a request that is not to be used.
Request ParseRequest(const QStringList& args, bool* help) {
    QCommandLineParser parser;
    const auto valued = [](const char* name, const char* description, const char* valueName) {
        return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(description),
                                  QString::fromLatin1(valueName));
    };
    parser.addOptions({
        QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("help")),
        valued("ref", "reference code", "CODE"),
        valued("count", "number of sheets", "K"),
        valued("format", "output format", "FORMAT"),
        QCommandLineOption(QStringLiteral("bundle"), QStringLiteral("one file per side")),
        QCommandLineOption(QStringLiteral("duplex"), QStringLiteral("two-sided printing")),
        valued("out", "output folder", "DIR"),
    });
    for (const SheetSettingInfo& info : SheetSettingTable()) {
        // An empty value name makes the option a plain flag. The help goes in with its markers
        // unfilled, since --help prints SheetUsage and not these descriptions.
        parser.addOption(QCommandLineOption(FromView(info.option), FromView(info.help),
                                            FromView(info.valueName)));
    }
    ParseArguments(parser, args, "sheet");
    if (parser.isSet(QStringLiteral("help"))) {
        *help = true;
        return {};
    }

    Request request;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        throw UsageError{
            QStringLiteral("unexpected argument '%1': give one KIND").arg(positional[1])};
    }
    // Filled by KIND, by the code of --ref, or by both, in which case the two must agree.
    std::optional<Kind> kind;
    if (!positional.isEmpty()) {
        kind = KindFromName(positional[0].toStdString());
        if (!kind) {
            throw UsageError{QStringLiteral("unknown KIND '%1': expected one of %2")
                                 .arg(positional[0], KindNames())};
        }
    }
    // A code as printed on a sheet names its kind; six digits need one.
    std::optional<ParsedReference> code;
    if (parser.isSet(QStringLiteral("ref"))) {
        const QString text = parser.value(QStringLiteral("ref"));
        // Starts as NotACode because the six-digit branch does not ask for the fault; a failure
        // there then gets the general message.
        ReferenceFault fault = ReferenceFault::NotACode;
        // The KIND's prefix is put before six digits: with the prefix P1, 070319 is parsed as
        // P1070319. Without an exercise KIND the text is parsed as a full code, as it stands.
        if (IsAsciiDigits(text.trimmed()) && text.trimmed().size() == 6 && kind &&
            IsExercise(*kind))
            code = ParseReference(std::string(KindPrefix(*kind)) + text.trimmed().toStdString());
        else
            code = ParseReference(text.toStdString(), &fault);
        // Comes before the general refusal, which would hide that the text was read as a code of
        // the table and that just its bound is wrong.
        if (!code && fault == ReferenceFault::BoundOutOfRange) {
            throw UsageError{QStringLiteral("--ref: '%1' is a code of the table, whose bound is "
                                            "%2 to %3 (TNP_%2 to TNP_%3)")
                                 .arg(text)
                                 .arg(kBoundRange.min)
                                 .arg(kBoundRange.max)};
        }
        if (!code) {
            throw UsageError{QStringLiteral("--ref: expected a code as printed on a sheet (%1) or "
                                            "six digits after an exercise KIND, got '%2'")
                                 .arg(JoinOr(ReferenceFormNames()), text)};
        }
        if (kind && *kind != code->kind) {
            throw UsageError{QStringLiteral("--ref: %1 is a code of %2, not of %3")
                                 .arg(FromView(code->ref), FromView(KindName(code->kind)),
                                      FromView(KindName(*kind)))};
        }
        kind = code->kind;
        if (parser.isSet(QStringLiteral("count"))) {
            throw UsageError{QStringLiteral("--ref: not with --count; --ref makes the one sheet "
                                            "of that code")};
        }
    }
    // Reached without a kind when neither KIND nor --ref was given: a --ref that could not be read
    // has thrown already.
    if (!kind)
        throw UsageError{QStringLiteral("KIND missing: expected one of %1").arg(KindNames())};
    request.kind = *kind;

    // s first takes the typed or design values, which the checks on the code compare. The kind
    // must be settled by now, because its own instruction replaces the design text unless one was
    // typed.
    SheetSettings& s = request.settings;
    for (const SheetSettingInfo& info : SheetSettingTable())
        ParseSetting(parser, info, s);
    // A kind may have an instruction of its own, which the window's
    // design value ("Calculer") would contradict.
    if (!parser.isSet(OptionName(SettingId::Instruction)))
        s.instruction = std::string(DefaultInstruction(request.kind));
    // The three numbers are the least, the greatest and the value taken without the option.
    request.count = WholeOption(parser, QStringLiteral("count"), {1, kMaxCount, 1});
    const QString level = OptionName(SettingId::Level);
    // Asks whether the option was typed, not what s.level holds: the design level is there for the
    // table too and must not be refused.
    if (parser.isSet(level) && request.kind == Kind::Table)
        throw UsageError{QStringLiteral("--%1: the table of primes has no levels").arg(level)};

    // A level or bound typed beside the code may repeat what the code says but not change it. When
    // it is not typed, s holds the design value, which is simply overwritten: if that is level 2
    // and the code is of level 3, s.level ends as 3 without an error.
    if (code) {
        // A code carries its level.
        if (parser.isSet(level) && code->kind != Kind::Table && s.level != code->level) {
            throw UsageError{QStringLiteral("--%1: %2 contradicts the code %3, of level %4")
                                 .arg(level)
                                 .arg(s.level)
                                 .arg(FromView(code->ref))
                                 .arg(code->level)};
        }
        s.level = code->level;
        if (code->kind == Kind::Table) {
            // The table's code carries its bound.
            const QString bound = OptionName(SettingId::Bound);
            // For the code TNP_500, a typed bound of 500 passes and one of 400 is refused; with
            // none typed, s.bound becomes 500.
            if (parser.isSet(bound) && s.bound != code->bound) {
                throw UsageError{QStringLiteral("--%1: %2 contradicts the code %3")
                                     .arg(bound)
                                     .arg(s.bound)
                                     .arg(FromView(code->ref))};
            }
            s.bound = code->bound;
        }
        // From here on the reference as ParseReference returned it is used, not the text as typed,
        // and its presence makes References skip the draw.
        request.ref = code->ref;
    }
    if (request.kind == Kind::Table && request.count > 1) {
        throw UsageError{QStringLiteral("--count: table makes one sheet per bound; expected 1, "
                                        "got %1")
                             .arg(request.count)};
    }

    if (parser.isSet(QStringLiteral("format"))) {
        const QString name = parser.value(QStringLiteral("format"));
        // FormatNamed gives null for a name it does not find. The throw has to come before
        // formatName below, which dereferences the pointer.
        request.format = FormatNamed(Command::Sheet, name.toStdString());
        if (!request.format) {
            throw UsageError{QStringLiteral("--format: expected %1, got '%2'")
                                 .arg(JoinOr(FormatNames(Command::Sheet)), name)};
        }
    }
    const QString formatName = FromView(request.format->name);
    if (parser.isSet(QStringLiteral("bundle"))) {
        if (!request.format->bundles) {
            // When --format was not typed, the message adds "(the default)", so that the user sees
            // where the refused format came from.
            throw UsageError{QStringLiteral("--bundle: only with --format %1, got --format %2%3")
                                 .arg(JoinOr(FormatNames(Command::Sheet, Bundles)), formatName,
                                      parser.isSet(QStringLiteral("format"))
                                          ? QString()
                                          : QStringLiteral(" (the default)"))};
        }
        request.place.bundle = true;
    }
    if (parser.isSet(QStringLiteral("duplex"))) {
        // Reads the result of --bundle, so this block has to stay after that one.
        if (!request.place.bundle) {
            throw UsageError{QStringLiteral("--duplex: only with --bundle, which puts the sheets "
                                            "one after the other in one file")};
        }
        request.place.duplex = true;
    }
    if (request.format->asksQuestions && !IsExercise(request.kind)) {
        throw UsageError{QStringLiteral("--format %1: the table of primes has no questions to ask")
                             .arg(formatName)};
    }
    const QString large = OptionName(SettingId::Large);
    // ParseSetting passes over this switch, which goes to the output style and not to the settings
    // the sheets are generated from.
    if (parser.isSet(large)) {
        if (!request.format->writesFiles) {
            throw UsageError{
                QStringLiteral("--%1: only with a format that writes files (%2); "
                               "--format %3 writes the sheet markup, which has no print size")
                    .arg(large, JoinOr(FormatNames(Command::Sheet, WritesFiles)), formatName)};
        }
        request.place.style.large = true;
    }
    if (parser.isSet(QStringLiteral("out"))) {
        if (!request.format->writesFiles) {
            throw UsageError{
                QStringLiteral("--out: only with a format that writes files (%1); "
                               "--format %2 writes on standard output")
                    .arg(JoinOr(FormatNames(Command::Sheet, WritesFiles)), formatName)};
        }
        // An empty name, such as an unset shell variable gives, is refused and not taken for the
        // current folder.
        request.place.folder = parser.value(QStringLiteral("out"));
        if (request.place.folder.isEmpty())
            throw UsageError{QStringLiteral("--out: expected a folder, got an empty name")};
    }
    return request;
}

// The reference codes of the run: the given one, the table's, or `count`
// different codes drawn from the session's engine.
std::vector<std::string> References(const Request& request) {
    if (request.ref)
        return {*request.ref};
    Rng session = Rng::FromClock();
    // The table has one sheet per bound, so one reference made from the settings is enough; the
    // exercises get their codes at the level settled in ParseRequest.
    if (!IsExercise(request.kind))
        return {DrawReference(request.kind, request.settings, session)};
    return DrawReferences(request.kind, request.count, session, request.settings.level);
}

} // namespace

// Arguments are parsed first, then the folder, the Qt application and the sheets are prepared, and
// the format's writer comes last. A bad argument is thus refused before a folder is made.
int RunSheet(const QStringList& args, char* program) {
    return RunReporting("sheet", [&] {
        bool help = false;
        const Request request = ParseRequest(args, &help);
        if (help) {
            std::fputs(SheetUsage().toStdString().c_str(), stdout);
            return kExitOk;
        }
        const FormatInfo& format = *request.format;
        if (format.writesFiles)
            PrepareFolder(request.place.folder);

        // Fonts and page layout need the GUI classes, but no screen. The
        // application object gets the program name alone: the arguments are
        // the command's, and Qt would take some of them (-platform,
        // -reverse) as its own.
        int qtArgc = 1;
        // QGuiApplication goes on referring to argc and argv after its construction, so both are
        // declared before app and outlive it.
        char* qtArgv[] = {program, nullptr};
        std::optional<QGuiApplication> app;
        // For the other formats app stays empty, and the run does without a GUI application.
        if (format.laysOutPages) {
            PrepareGui();
            app.emplace(qtArgc, qtArgv);
            UseLayoutResolutionForFonts();
        }

        // One sheet per reference, in the order of the references. The writer gets a pointer to
        // this list, which has to live until it has returned.
        std::vector<Sheet> sheets;
        for (const std::string& ref : References(request))
            sheets.push_back(GenerateSheet(request.kind, request.settings, ref));
        StdoutSink out;
        // The request is const, so the place is completed in a copy. It points to out, which has
        // to outlive the writing.
        OutputPlace place = request.place;
        place.progress = TerminalProgress("sheet");
        place.stream = &out;
        return ReportWritten(
            format,
            format.writeSheets(
                format, {&InfoOf(request.kind), request.settings.instruction, &sheets}, place),
            "sheet");
    });
}

} // namespace vx::cli
