// vexalor-cli sheet: draws exercise sheets and writes them as JSON lines or as
// RTF, PDF, OpenDocument or text files, the question sheet and its correction side by side.
#include "cli/common.h"
#include "output/pages.h"

#include "markup/markup.h"
#include "output/markupdocument.h"
#include "output/odt.h"
#include "output/pdf.h"
#include "output/rtfwriter.h"
#include "output/savefile.h"
#include "sheets/quiz.h"
#include "sheets/setting_table.h"
#include "sheets/sheet.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vx::cli {

namespace {

constexpr int kMaxCount = 500;

// The kinds whose sheets print an instruction of their own, a line each:
// ";\nfor regles "Écrire sous la forme d'une seule puissance"".
QString OwnInstructionsHelp() {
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
        QString option = QStringLiteral("--") + FromView(info.option);
        if (!info.valueName.empty())
            option += QLatin1Char(' ') + FromView(info.valueName);
        const QString help = FromView(info.help)
                                 .replace(QStringLiteral("{range}"), RangeText(info.range))
                                 .replace(QStringLiteral("{default}"), FromView(info.designText))
                                 .replace(QStringLiteral("{own}"), OwnInstructionsHelp());
        text += OptionHelp(option, help);
    }
    return text;
}

QString SheetUsage() {
    QString kinds;
    for (const KindInfo& info : Kinds()) {
        const QString code = IsExercise(info.kind) ? QStringLiteral("(%1 and six digits)")
                                                   : QStringLiteral("(%1 and the bound)");
        kinds += QStringLiteral("  %1 %2 %3\n")
                     .arg(FromView(info.name), -8)
                     .arg(FromView(info.description), -34)
                     .arg(code.arg(FromView(info.prefix)));
    }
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
               "                    (default 1)\n"
               "  --format FORMAT   json: one JSON object per sheet and line on standard output\n"
               "                    (kind, ref, question, correction, in sheet markup; for\n"
               "                    an exercise kind its level, and items: a list of rows,\n"
               "                    each a list of {q, a}, each item's question and answer\n"
               "                    in plain text as printed, and \"class\", the class of\n"
               "                    items it was drawn from, for a sheet drawn by classes);\n"
               "                    rtf: REF.rtf and REF_Cor.rtf in the folder (default);\n"
               "                    pdf: REF.pdf and REF_Cor.pdf, A4 pages with margins of\n"
               "                    10 mm, laid out as the program prints them;\n"
               "                    odt: REF.odt and REF_Cor.odt, OpenDocument text for\n"
               "                    LibreOffice, on the pages of the pdf format;\n"
               "                    txt: REF.txt and REF_Cor.txt, the text alone as the program\n"
               "                    saves a .txt file (Windows-1252, lines ended by CR LF);\n"
               "                    moodle: REF.xml, a quiz in Moodle XML, one question per\n"
               "                    item (a number as a numerical question, another answer\n"
               "                    as a short answer taking the forms pupils type: 2^8,\n"
               "                    * or x for the sign ×, a point or a comma), each sheet a\n"
               "                    category of its own (Vexalor/REF), all the sheets of\n"
               "                    --count in one file, FIRST-LAST.xml;\n"
               "                    gift: the same in GIFT, REF.gift or FIRST-LAST.gift\n"
               "  --bundle          with --format pdf: all the question sheets in one file and\n"
               "                    all the corrections, in the same order, in another, each\n"
               "                    sheet starting on a new page; the two files are named after\n"
               "                    the first and last codes, FIRST-LAST.pdf and\n"
               "                    FIRST-LAST_Cor.pdf (REF.pdf and REF_Cor.pdf for one sheet)\n"
               "  --duplex          with --bundle: for two-sided printing, a blank page after\n"
               "                    each sheet of an odd number of pages, so that every sheet\n"
               "                    starts on the front of a leaf\n"
               "  --out DIR         folder of the files, created when missing (default: the\n"
               "                    current folder)\n"
               "  -h, --help        show this help\n"
               "\n"
               "The table has no correction: only its REF.rtf, REF.pdf, REF.odt or REF.txt is\n"
               "written.\n"
               "Files of the same names are replaced, all of them or none: when one cannot\n"
               "be written (a full disk, a write-protected file, a link another user made in\n"
               "a shared folder), every file stays as it was. The paths written are printed\n"
               "one per line.\n"
               "The title and the instruction print as typed, every character.\n"
               "Exit status: 0 done, 1 a file, the output folder or standard output could\n"
               "not be written (the reason follows the file's name), 2 bad arguments\n"
               "(nothing is written).\n")
               .arg(kMaxCount);
}

// The output formats. A new format adds a row to kFormats and its writer.
enum class OutputFormat { Json, Rtf, Pdf, Txt, Odt, Moodle, Gift };

struct Request {
    Kind kind = Kind::Puiss1;
    SheetSettings settings;
    std::optional<std::string> ref; // the one sheet of this code
    int count = 1;
    OutputFormat format = OutputFormat::Rtf;
    bool bundle = false; // pdf only
    bool duplex = false; // with bundle only
    SheetStyle style;
    QString outDir = QStringLiteral(".");
};

using Writer = int (*)(const Request&, const std::vector<Sheet>&);

int WriteJson(const Request& request, const std::vector<Sheet>& sheets);
int WriteRtf(const Request& request, const std::vector<Sheet>& sheets);
int WritePdfs(const Request& request, const std::vector<Sheet>& sheets);
int WriteTxt(const Request& request, const std::vector<Sheet>& sheets);
int WriteMoodle(const Request& request, const std::vector<Sheet>& sheets);
int WriteGift(const Request& request, const std::vector<Sheet>& sheets);
int WriteOdt(const Request& request, const std::vector<Sheet>& sheets);

struct FormatInfo {
    OutputFormat format;
    const char* name;
    bool writesFiles; // into --out
    bool needsGui;    // page layout and fonts: needs a QGuiApplication
    Writer write;
};

constexpr FormatInfo kFormats[] = {
    {OutputFormat::Json, "json", false, false, WriteJson},
    // A sheet's document measures its text to lay out its columns: every
    // format made from documents needs the fonts.
    {OutputFormat::Rtf, "rtf", true, true, WriteRtf},
    {OutputFormat::Pdf, "pdf", true, true, WritePdfs},
    {OutputFormat::Txt, "txt", true, true, WriteTxt},
    {OutputFormat::Odt, "odt", true, true, WriteOdt},
    // Quizzes are made from the items, which need no fonts.
    {OutputFormat::Moodle, "moodle", true, false, WriteMoodle},
    {OutputFormat::Gift, "gift", true, false, WriteGift},
};

const FormatInfo& InfoOf(OutputFormat format) {
    for (const FormatInfo& info : kFormats) {
        if (info.format == format)
            return info;
    }
    return kFormats[0];
}

QString FormatNames(bool filesOnly = false) {
    QStringList names;
    for (const FormatInfo& info : kFormats) {
        if (!filesOnly || info.writesFiles)
            names << QString::fromLatin1(info.name);
    }
    return JoinOr(names);
}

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
        info.setNumber(settings, WholeOption(parser, name, info.range));
        return;
    case SettingType::Text:
        settings.*info.text =
            parser.isSet(name) ? parser.value(name).toStdString() : std::string(info.designText);
        return;
    case SettingType::Switch:
        if (!info.setNumber)
            return;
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
        parser.addOption(QCommandLineOption(FromView(info.option), FromView(info.help),
                                            FromView(info.valueName)));
    }
    if (!parser.parse(QStringList{QStringLiteral("vexalor-cli")} + args)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString& name = unknown.first();
            throw UsageError{
                QStringLiteral("unknown option '%1%2' (see vexalor-cli sheet --help)")
                    .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name)};
        }
        throw UsageError{parser.errorText().simplified() +
                         QStringLiteral(" (see vexalor-cli sheet --help)")};
    }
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
        ReferenceFault fault = ReferenceFault::NotACode;
        if (IsAsciiDigits(text.trimmed()) && text.trimmed().size() == 6 && kind &&
            IsExercise(*kind))
            code = ParseReference(std::string(KindPrefix(*kind)) + text.trimmed().toStdString());
        else
            code = ParseReference(text.toStdString(), &fault);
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
    if (!kind)
        throw UsageError{QStringLiteral("KIND missing: expected one of %1").arg(KindNames())};
    request.kind = *kind;

    SheetSettings& s = request.settings;
    for (const SheetSettingInfo& info : SheetSettingTable())
        ParseSetting(parser, info, s);
    // A kind may have an instruction of its own, which the window's
    // design value ("Calculer") would contradict.
    if (!parser.isSet(OptionName(SettingId::Instruction)))
        s.instruction = std::string(DefaultInstruction(request.kind));
    request.count = WholeOption(parser, QStringLiteral("count"), {1, kMaxCount, 1});
    const QString level = OptionName(SettingId::Level);
    if (parser.isSet(level) && request.kind == Kind::Table)
        throw UsageError{QStringLiteral("--%1: the table of primes has no levels").arg(level)};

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
            if (parser.isSet(bound) && s.bound != code->bound) {
                throw UsageError{QStringLiteral("--%1: %2 contradicts the code %3")
                                     .arg(bound)
                                     .arg(s.bound)
                                     .arg(FromView(code->ref))};
            }
            s.bound = code->bound;
        }
        request.ref = code->ref;
    }
    if (request.kind == Kind::Table && request.count > 1) {
        throw UsageError{QStringLiteral("--count: table makes one sheet per bound; expected 1, "
                                        "got %1")
                             .arg(request.count)};
    }

    if (parser.isSet(QStringLiteral("format"))) {
        const QString name = parser.value(QStringLiteral("format"));
        bool known = false;
        for (const FormatInfo& info : kFormats) {
            if (name == QLatin1String(info.name)) {
                request.format = info.format;
                known = true;
            }
        }
        if (!known) {
            throw UsageError{
                QStringLiteral("--format: expected %1, got '%2'").arg(FormatNames(), name)};
        }
    }
    if (parser.isSet(QStringLiteral("bundle"))) {
        if (request.format != OutputFormat::Pdf) {
            throw UsageError{QStringLiteral("--bundle: only with --format pdf, got --format %1%2")
                                 .arg(QLatin1String(InfoOf(request.format).name),
                                      parser.isSet(QStringLiteral("format"))
                                          ? QString()
                                          : QStringLiteral(" (the default)"))};
        }
        request.bundle = true;
    }
    if (parser.isSet(QStringLiteral("duplex"))) {
        if (!request.bundle) {
            throw UsageError{QStringLiteral("--duplex: only with --bundle, which puts the sheets "
                                            "one after the other in one file")};
        }
        request.duplex = true;
    }
    if ((request.format == OutputFormat::Moodle || request.format == OutputFormat::Gift) &&
        !IsExercise(request.kind)) {
        throw UsageError{QStringLiteral("--format %1: the table of primes has no questions to ask")
                             .arg(QLatin1String(InfoOf(request.format).name))};
    }
    const QString large = OptionName(SettingId::Large);
    if (parser.isSet(large)) {
        if (!InfoOf(request.format).writesFiles) {
            throw UsageError{
                QStringLiteral("--%1: only with a format that writes files (%2); "
                               "--format %3 writes the sheet markup, which has no print size")
                    .arg(large, FormatNames(true), QLatin1String(InfoOf(request.format).name))};
        }
        request.style.large = true;
    }
    if (parser.isSet(QStringLiteral("out"))) {
        if (!InfoOf(request.format).writesFiles) {
            throw UsageError{
                QStringLiteral("--out: only with a format that writes files (%1); "
                               "--format %2 writes on standard output")
                    .arg(FormatNames(true), QLatin1String(InfoOf(request.format).name))};
        }
        request.outDir = parser.value(QStringLiteral("out"));
        if (request.outDir.isEmpty())
            throw UsageError{QStringLiteral("--out: expected a folder, got an empty name")};
    }
    return request;
}

// A line per sheet, each written as it is made.
int WriteJson(const Request& request, const std::vector<Sheet>& sheets) {
    bool written = true;
    for (const Sheet& sheet : sheets) {
        std::string out;
        out += "{\"kind\":";
        AppendJsonString(out, KindName(request.kind));
        out += ",\"ref\":";
        AppendJsonString(out, sheet.ref);
        out += ",\"question\":";
        AppendJsonString(out, sheet.question);
        out += ",\"correction\":";
        AppendJsonString(out, sheet.correction);
        if (IsExercise(request.kind)) {
            out += ",\"level\":" + std::to_string(sheet.level) + ",\"items\":";
            AppendJsonItems(out, sheet.items);
        }
        out += "}\n";
        if (!WriteStdout(out)) {
            written = false;
            break;
        }
    }
    if (!written || std::fflush(stdout) != 0) {
        Complain(QStringLiteral("sheet: cannot write standard output"));
        return kExitFailure;
    }
    return kExitOk;
}

// The path of the file `base` + `suffix` in the output folder.
QString OutPath(const Request& request, const QString& base, const QString& suffix) {
    return QDir::cleanPath(QDir(request.outDir).filePath(base + suffix));
}

bool HasCorrection(const Request& request) {
    return IsExercise(request.kind);
}

// For each sheet the path REF + ext of its questions and REF_Cor + ext of
// its correction (none for the table), with the markup of each.
struct SheetFiles {
    std::vector<QString> paths;
    std::vector<const std::string*> markups;
};

SheetFiles FilesOf(const Request& request, const std::vector<Sheet>& sheets, const char* ext) {
    SheetFiles files;
    const QString suffix = QLatin1String(ext);
    for (const Sheet& sheet : sheets) {
        const QString ref = QString::fromStdString(sheet.ref);
        files.paths.push_back(OutPath(request, ref, suffix));
        files.markups.push_back(&sheet.question);
        if (HasCorrection(request)) {
            files.paths.push_back(OutPath(request, ref, QStringLiteral("_Cor") + suffix));
            files.markups.push_back(&sheet.correction);
        }
    }
    return files;
}

// The files of FilesOf, each converted when its turn comes and written
// before the next, all or none.
int WriteConverted(const Request& request, const std::vector<Sheet>& sheets, const char* ext,
                   QByteArray (*convert)(const std::string& markup, const SheetStyle& style)) {
    const SheetFiles files = FilesOf(request, sheets, ext);
    return WriteEach(
        files.paths,
        [&](std::size_t i, ByteSink& sink) {
            return sink.write(convert(*files.markups[i], request.style));
        },
        "sheet");
}

// Through the document a pane holds and the RTF writer of the window's
// saves, so both give the same bytes: A4 pages with their margins, and
// highlights that every word processor reads alike.
int WriteRtf(const Request& request, const std::vector<Sheet>& sheets) {
    return WriteConverted(request, sheets, ".rtf",
                          [](const std::string& markup, const SheetStyle& style) {
                              return vx::WriteRtf(*MarkupDocument(markup, style));
                          });
}

// Through the document a pane holds and the plain-text writer of the
// window's ".txt" saves, so both give the same bytes.
int WriteTxt(const Request& request, const std::vector<Sheet>& sheets) {
    return WriteConverted(request, sheets, ".txt",
                          [](const std::string& markup, const SheetStyle& style) {
                              return WritePlainText(*MarkupDocument(markup, style));
                          });
}

// One quiz file for all the sheets of the run, each sheet a category of its
// own: REF.xml or REF.gift, FIRST-LAST for several; written sheet by sheet.
int WriteQuiz(const Request& request, const std::vector<Sheet>& sheets, const char* ext,
              const QuizFormat& format) {
    return WriteQuizFile(
        OutPath(request, QString::fromStdString(BundleName(sheets)), QLatin1String(ext)), format,
        sheets.size(),
        [&](std::size_t i) {
            return QuizOfSheet(sheets[i],
                               QuizInstruction(request.kind, request.settings.instruction));
        },
        "sheet");
}

int WriteMoodle(const Request& request, const std::vector<Sheet>& sheets) {
    return WriteQuiz(request, sheets, ".xml", MoodleXmlFormat());
}

int WriteGift(const Request& request, const std::vector<Sheet>& sheets) {
    return WriteQuiz(request, sheets, ".gift", GiftFormat());
}

// Through the document a pane holds, as the RTF and PDF formats, on the same
// pages; one document at a time, all or none, so a run that fails writes
// none.
int WriteOdt(const Request& request, const std::vector<Sheet>& sheets) {
    const SheetFiles files = FilesOf(request, sheets, ".odt");
    return WriteEach(
        files.paths,
        [&](std::size_t i, ByteSink& sink) {
            QByteArray bytes;
            return RenderOdt(*MarkupDocument(*files.markups[i], request.style), &bytes) &&
                   sink.write(bytes);
        },
        "sheet");
}

// One PDF per sheet and side; with --bundle one per side holding every sheet,
// named after the first and last codes. All or none, so a run that fails
// writes none.
int WritePdfs(const Request& request, const std::vector<Sheet>& sheets) {
    std::vector<PdfFile> files;
    const auto add = [&](const QString& base, std::vector<const Sheet*> group) {
        for (const bool correction : {false, true}) {
            if (correction && !HasCorrection(request))
                continue;
            MarkupSource file;
            file.title = base + (correction ? QStringLiteral("_Cor") : QString());
            file.path = OutPath(request, file.title, QStringLiteral(".pdf"));
            file.style = request.style;
            file.duplex = request.duplex;
            file.count = group.size();
            file.markup = [group, correction](std::size_t i) {
                return correction ? group[i]->correction : group[i]->question;
            };
            files.push_back(PdfFileOf(file));
        }
    };
    if (request.bundle) {
        const QString base = QString::fromStdString(BundleName(sheets));
        std::vector<const Sheet*> all;
        for (const Sheet& sheet : sheets)
            all.push_back(&sheet);
        add(base, all);
    } else {
        for (const Sheet& sheet : sheets)
            add(QString::fromStdString(sheet.ref), {&sheet});
    }
    WriteFailure failure;
    if (!WritePdfFiles(files, &failure, TerminalProgress("sheet"))) {
        Complain(QStringLiteral("sheet: ") + EnglishMessage(failure.file));
        return kExitFailure;
    }
    std::vector<QString> paths;
    for (const PdfFile& file : files)
        paths.push_back(file.path);
    return PrintPaths(paths, "sheet");
}

// The reference codes of the run: the given one, the table's, or `count`
// different codes drawn from the session's engine.
std::vector<std::string> References(const Request& request) {
    if (request.ref)
        return {*request.ref};
    Rng session = Rng::FromClock();
    if (!IsExercise(request.kind))
        return {DrawReference(request.kind, request.settings, session)};
    return DrawReferences(request.kind, request.count, session, request.settings.level);
}

} // namespace

int RunSheet(const QStringList& args, char* program) {
    try {
        bool help = false;
        const Request request = ParseRequest(args, &help);
        if (help) {
            std::fputs(SheetUsage().toStdString().c_str(), stdout);
            return kExitOk;
        }
        const FormatInfo& format = InfoOf(request.format);
        if (format.writesFiles)
            PrepareFolder(request.outDir);

        // Fonts and page layout need the GUI classes, but no screen. The
        // application object gets the program name alone: the arguments are
        // the command's, and Qt would take some of them (-platform,
        // -reverse) as its own.
        int qtArgc = 1;
        char* qtArgv[] = {program, nullptr};
        std::optional<QGuiApplication> app;
        if (format.needsGui) {
            PrepareGui();
            app.emplace(qtArgc, qtArgv);
            UseLayoutResolutionForFonts();
        }

        std::vector<Sheet> sheets;
        for (const std::string& ref : References(request))
            sheets.push_back(GenerateSheet(request.kind, request.settings, ref));
        return format.write(request, sheets);
    } catch (const UsageError& e) {
        Complain(QStringLiteral("sheet: ") + e.message);
        return kExitUsage;
    } catch (const WriteError& e) {
        Complain(QStringLiteral("sheet: ") + e.message);
        return kExitFailure;
    } catch (const std::exception& e) {
        // The options are checked above, so the generators have nothing to
        // refuse; should they, the run still ends with a message.
        Complain(QStringLiteral("sheet: %1").arg(QString::fromStdString(e.what())));
        return kExitFailure;
    }
}

} // namespace vx::cli
