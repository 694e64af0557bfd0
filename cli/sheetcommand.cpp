// vexalor-cli sheet: draws exercise sheets and writes them as JSON lines or as
// RTF files, the question sheet and its correction side by side.
#include "cli/commands.h"

#include "markup/markup.h"
#include "output/savefile.h"
#include "sheets/sheet.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vx::cli {

namespace {

const char kSheetUsage[] =
    "Usage: vexalor-cli sheet KIND [options]\n"
    "\n"
    "Draws exercise sheets on powers with their corrections. Every sheet gets a\n"
    "reference code from which the same sheet can be made again (--ref).\n"
    "\n"
    "KIND is one of:\n"
    "  puiss1   elementary powers                  (codes P1_ and six digits)\n"
    "  puiss2   products of powers                 (P2_)\n"
    "  decomp   prime factor decomposition         (Decomp_)\n"
    "  p10nb    powers of ten to decimal numbers   (P10_NB_)\n"
    "  nbp10    decimal numbers to powers of ten   (NB_P10_)\n"
    "  table    table of primes, no correction     (TNP_ and the bound)\n"
    "\n"
    "Options:\n"
    "  --questions N     questions on a sheet, 1 to 40 (default 20)\n"
    "  --spacing B       empty lines after each question, 0 to 5 (default 1);\n"
    "                    for the table, after each full row\n"
    "  --separator W     hyphens in the line between questions, 0 to 200 (default 160)\n"
    "  --bound N         last number tested by the table, 10 to 9999 (default 100)\n"
    "  --title TEXT      title line of the sheets (default: Nom, Prénom, Classe)\n"
    "  --instruction TEXT  instruction line (default \"Calculer\")\n"
    "  --ref DIGITS      make the sheet with this code again: exactly six digits\n"
    "                    (not with table, not with --count)\n"
    "  --count K         K different sheets, 1 to 500 (default 1)\n"
    "  --format FORMAT   json: one JSON object per sheet and line on standard output\n"
    "                    (kind, ref, question, correction, in sheet markup);\n"
    "                    rtf: REF.rtf and REF_Cor.rtf in the folder (default)\n"
    "  --out DIR         folder of the RTF files, created when missing (default: the\n"
    "                    current folder)\n"
    "  -h, --help        show this help\n"
    "\n"
    "The title and the instruction are sheet markup: a \"<\" opens a tag.\n"
    "Exit status: 0 done, 1 a file or standard output could not be written,\n"
    "2 bad arguments (nothing is written).\n";

constexpr int kMaxCount = 500;

// The output formats. A new format adds a row to kFormats and its writer.
enum class OutputFormat { Json, Rtf };

struct Request {
    Kind kind = Kind::Puiss1;
    SheetSettings settings;
    std::optional<std::string> refDigits;
    int count = 1;
    OutputFormat format = OutputFormat::Rtf;
    QString outDir = QStringLiteral(".");
};

using Writer = int (*)(const Request&, const std::vector<Sheet>&);

int WriteJson(const Request& request, const std::vector<Sheet>& sheets);
int WriteRtf(const Request& request, const std::vector<Sheet>& sheets);

struct FormatInfo {
    OutputFormat format;
    const char* name;
    bool writesFiles; // into --out
    Writer write;
};

constexpr FormatInfo kFormats[] = {
    {OutputFormat::Json, "json", false, WriteJson},
    {OutputFormat::Rtf, "rtf", true, WriteRtf},
};

const FormatInfo& InfoOf(OutputFormat format) {
    for (const FormatInfo& info : kFormats) {
        if (info.format == format)
            return info;
    }
    return kFormats[0];
}

QString FormatNames() {
    QStringList names;
    for (const FormatInfo& info : kFormats)
        names << QString::fromLatin1(info.name);
    return names.join(QStringLiteral(" or "));
}

// A bad argument: the message names the option and what it accepts.
struct UsageError {
    QString message;
};

bool IsAsciiDigits(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The whole number of --name, within lo to hi; its default when absent.
int WholeOption(const QCommandLineParser& parser, const QString& name, int lo, int hi,
                int fallback) {
    if (!parser.isSet(name))
        return fallback;
    const QString text = parser.value(name);
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QString digits = negative ? text.mid(1) : text;
    bool ok = IsAsciiDigits(digits) && digits.size() <= 9;
    int value = ok ? digits.toInt() * (negative ? -1 : 1) : 0;
    ok = ok && value >= lo && value <= hi;
    if (!ok) {
        throw UsageError{QStringLiteral("--%1: expected a whole number from %2 to %3, got '%4'")
                             .arg(name)
                             .arg(lo)
                             .arg(hi)
                             .arg(text)};
    }
    return value;
}

QString KindNames() {
    return QStringLiteral("puiss1, puiss2, decomp, p10nb, nbp10 or table");
}

Request ParseRequest(const QStringList& args, bool* help) {
    QCommandLineParser parser;
    const auto valued = [](const char* name, const char* description, const char* valueName) {
        return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(description),
                                  QString::fromLatin1(valueName));
    };
    parser.addOptions({
        QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("help")),
        valued("questions", "questions", "N"),
        valued("spacing", "empty lines", "B"),
        valued("separator", "separator width", "W"),
        valued("bound", "bound of the table", "N"),
        valued("title", "title line", "TEXT"),
        valued("instruction", "instruction line", "TEXT"),
        valued("ref", "reference digits", "DIGITS"),
        valued("count", "number of sheets", "K"),
        valued("format", "output format", "FORMAT"),
        valued("out", "output folder", "DIR"),
    });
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
    if (positional.isEmpty())
        throw UsageError{QStringLiteral("KIND missing: expected one of %1").arg(KindNames())};
    if (positional.size() > 1) {
        throw UsageError{
            QStringLiteral("unexpected argument '%1': give one KIND").arg(positional[1])};
    }
    const auto kind = KindFromName(positional[0].toStdString());
    if (!kind) {
        throw UsageError{QStringLiteral("unknown KIND '%1': expected one of %2")
                             .arg(positional[0], KindNames())};
    }
    request.kind = *kind;

    SheetSettings& s = request.settings;
    s.questions =
        WholeOption(parser, QStringLiteral("questions"), kMinQuestions, kMaxQuestions, 20);
    s.spacing = WholeOption(parser, QStringLiteral("spacing"), 0, kMaxSpacing, 1);
    s.separator = WholeOption(parser, QStringLiteral("separator"), 0, kMaxSeparator, 160);
    s.bound = WholeOption(parser, QStringLiteral("bound"), kMinBound, kMaxBound, 100);
    if (parser.isSet(QStringLiteral("title")))
        s.title = parser.value(QStringLiteral("title")).toStdString();
    if (parser.isSet(QStringLiteral("instruction")))
        s.instruction = parser.value(QStringLiteral("instruction")).toStdString();
    request.count = WholeOption(parser, QStringLiteral("count"), 1, kMaxCount, 1);

    if (parser.isSet(QStringLiteral("ref"))) {
        const QString digits = parser.value(QStringLiteral("ref"));
        if (!IsAsciiDigits(digits) || digits.size() != 6) {
            throw UsageError{
                QStringLiteral("--ref: expected exactly six digits (e.g. 070319), got '%1'")
                    .arg(digits)};
        }
        if (request.kind == Kind::Table) {
            throw UsageError{QStringLiteral("--ref: not with table, whose code is TNP_ and the "
                                            "bound (use --bound)")};
        }
        if (parser.isSet(QStringLiteral("count"))) {
            throw UsageError{QStringLiteral("--ref: not with --count; --ref makes the one sheet "
                                            "of that code")};
        }
        request.refDigits = digits.toStdString();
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
    if (parser.isSet(QStringLiteral("out"))) {
        if (!InfoOf(request.format).writesFiles) {
            throw UsageError{QStringLiteral("--out: only with a format that writes files (rtf); "
                                            "--format %1 writes on standard output")
                                 .arg(QLatin1String(InfoOf(request.format).name))};
        }
        request.outDir = parser.value(QStringLiteral("out"));
        if (request.outDir.isEmpty())
            throw UsageError{QStringLiteral("--out: expected a folder, got an empty name")};
    }
    return request;
}

// Creates the output folder when missing and makes sure a file can be
// created in it, before any sheet is written.
void PrepareFolder(const QString& dir) {
    const QFileInfo info(dir);
    if (info.exists() && !info.isDir())
        throw UsageError{QStringLiteral("--out: '%1' exists and is not a folder").arg(dir)};
    if (!info.exists() && !QDir().mkpath(dir))
        throw UsageError{QStringLiteral("--out: cannot create the folder '%1'").arg(dir)};
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".vexalor-probe-XXXXXX")));
    if (!probe.open())
        throw UsageError{QStringLiteral("--out: cannot write into the folder '%1'").arg(dir)};
}

bool WriteStdout(const std::string& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
}

// A JSON string: quotes, backslashes and control characters escaped, the rest
// as UTF-8.
void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
                out += escape;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

int WriteJson(const Request& request, const std::vector<Sheet>& sheets) {
    std::string out;
    for (const Sheet& sheet : sheets) {
        out += "{\"kind\":";
        AppendJsonString(out, KindName(request.kind));
        out += ",\"ref\":";
        AppendJsonString(out, sheet.ref);
        out += ",\"question\":";
        AppendJsonString(out, sheet.question);
        out += ",\"correction\":";
        AppendJsonString(out, sheet.correction);
        out += "}\n";
    }
    if (!WriteStdout(out) || std::fflush(stdout) != 0) {
        Complain(QStringLiteral("sheet: cannot write standard output"));
        return kExitFailure;
    }
    return kExitOk;
}

int WriteRtf(const Request& request, const std::vector<Sheet>& sheets) {
    struct File {
        QString path;
        QByteArray bytes;
    };
    // Everything is converted first, so a sheet is either wholly written or
    // the run stops at the first file that fails.
    std::vector<File> files;
    const QDir dir(request.outDir);
    for (const Sheet& sheet : sheets) {
        const QString ref = QString::fromStdString(sheet.ref);
        files.push_back({QDir::cleanPath(dir.filePath(ref + QStringLiteral(".rtf"))),
                         QByteArray::fromStdString(MarkupToRtf(sheet.question))});
        if (request.kind != Kind::Table) {
            files.push_back({QDir::cleanPath(dir.filePath(ref + QStringLiteral("_Cor.rtf"))),
                             QByteArray::fromStdString(MarkupToRtf(sheet.correction))});
        }
    }
    for (const File& file : files) {
        QString error;
        if (!WriteFileAtomically(file.path, file.bytes, &error)) {
            Complain(QStringLiteral("sheet: cannot write %1").arg(error));
            return kExitFailure;
        }
        if (!WriteStdout(file.path.toStdString() + "\n")) {
            Complain(QStringLiteral("sheet: cannot write standard output"));
            return kExitFailure;
        }
    }
    if (std::fflush(stdout) != 0) {
        Complain(QStringLiteral("sheet: cannot write standard output"));
        return kExitFailure;
    }
    return kExitOk;
}

// The reference codes of the run: the given one, or `count` codes drawn
// from the session's engine, a code already drawn in this run being drawn
// again.
std::vector<std::string> References(const Request& request) {
    if (request.refDigits)
        return {std::string(KindPrefix(request.kind)) + *request.refDigits};
    Rng session = Rng::FromClock();
    std::vector<std::string> refs;
    std::set<std::string> seen;
    while (static_cast<int>(refs.size()) < request.count) {
        std::string ref = DrawReference(request.kind, request.settings, session);
        if (seen.insert(ref).second)
            refs.push_back(std::move(ref));
    }
    return refs;
}

} // namespace

int RunSheet(const QStringList& args, int&, char**) {
    try {
        bool help = false;
        const Request request = ParseRequest(args, &help);
        if (help) {
            std::fputs(kSheetUsage, stdout);
            return kExitOk;
        }
        const FormatInfo& format = InfoOf(request.format);
        if (format.writesFiles)
            PrepareFolder(request.outDir);
        std::vector<Sheet> sheets;
        for (const std::string& ref : References(request))
            sheets.push_back(GenerateSheet(request.kind, request.settings, ref));
        return format.write(request, sheets);
    } catch (const UsageError& e) {
        Complain(QStringLiteral("sheet: ") + e.message);
        return kExitUsage;
    } catch (const std::exception& e) {
        // The options are checked above, so the generators have nothing to
        // refuse; should they, the run still ends with a message.
        Complain(QStringLiteral("sheet: %1").arg(QString::fromStdString(e.what())));
        return kExitFailure;
    }
}

} // namespace vx::cli
