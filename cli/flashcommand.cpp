// vexalor-cli flash: the series of questions flash shown at the board, as
// JSON lines (each series with its questions and answers, to script or
// check a series) or as the pupils' answer slips and their correction in
// PDF. The window and the command line give the same series for a code.
#include "cli/common.h"
#include "output/flashslips.h"
#include "output/formatwriters.h"
#include "output/pages.h"
#include "sheets/calculations.h"
#include "sheets/flash.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QRegularExpression>

#include <array>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace vx::cli {

namespace {

// The formats of the command: what each writes and where.
struct FlashFormat {
    // What --format is compared with, and what the `format` field of kFormatOptions refers to.
    const char* name;
    // Chooses the writer in RunFlash: true leads to WritePdf, false to WriteJson.
    bool writesFiles;
    // Lines already broken to fit the help's column, in UTF-8; OptionHelp adds the indent.
    const char* help;
};
// The first entry is the default, since Request starts out pointing at it. The table lasts as long
// as the program, so pointers into it stay valid.
constexpr std::array<FlashFormat, 2> kFlashFormats = {{
    {"json", false,
     "json: one line per series on standard output: its code,\n"
     "the seconds per question and each question's number,\n"
     "kind, level, instruction, question and answer (the\n"
     "default)"},
    {"pdf", true,
     "pdf: the pupils' answer slips (\"Feuille de réponses\",\n"
     "several to an A4 page) in CODE.pdf and their correction\n"
     "in CODE_Cor.pdf; FIRST-LAST.pdf and FIRST-LAST_Cor.pdf\n"
     "for several panels"},
}};

// Returns a pointer into kFlashFormats, or null for a name that is not there; ParseFormat turns
// the null into a UsageError.
const FlashFormat* FlashFormatNamed(const QString& name) {
    for (const FlashFormat& format : kFlashFormats) {
        if (name == QLatin1String(format.name))
            return &format;
    }
    return nullptr;
}

QString FlashFormatNames() {
    QStringList names;
    for (const FlashFormat& format : kFlashFormats)
        names << QLatin1String(format.name);
    return JoinOr(names);
}

QString FlashFormatsHelp() {
    QStringList paragraphs;
    // The help texts hold accented letters, so they are read as UTF-8, unlike the format names,
    // which are plain ASCII.
    for (const FlashFormat& format : kFlashFormats)
        paragraphs << QString::fromUtf8(format.help);
    return paragraphs.join(QLatin1Char('\n'));
}

// The options only one format has a use for: taken with another, they
// would be dropped without a word.
struct FormatOption {
    // The option's name without its dashes, as the parser knows it.
    const char* option;
    // The one format that takes the option.
    const char* format;
    const char* lack; // what the other format lacks
};
// `lack` completes a sentence about the format actually chosen. For --seconds with pdf,
// ParseFormat says: "--seconds: only with --format json; --format pdf writes the slips, which show
// no time". The wording fits because there are just two formats: with a third, one text per option
// would no longer do.
constexpr std::array<FormatOption, 3> kFormatOptions = {{
    {"seconds", "json", "writes the slips, which show no time"},
    {"slips", "pdf", "writes the questions, not the slips"},
    {"out", "pdf", "writes on standard output"},
}};

// The panels a board is split into, each its own series.
constexpr std::array<int, 3> kPanelCounts = {1, 2, 4};

// Gives "1, 2 or 4", used by both the help and the error message, so the two follow kPanelCounts.
QString PanelCountsText() {
    QStringList counts;
    for (const int count : kPanelCounts)
        counts << QString::number(count);
    return JoinOr(counts);
}

QString FlashUsage() {
    // Each arg call fills only the text it is attached to, since it binds tighter than the +, so
    // the numbering of the markers starts again in each piece. The limits come from the constants
    // that the parsing uses, but the default of 5 questions for COUNT is written out here and
    // again in ParseFlashSection: change both together.
    return QStringLiteral(
               "Usage: vexalor-cli flash --section KIND[:LEVEL[:COUNT]]... [options]\n"
               "       vexalor-cli flash --ref CODE [options]\n"
               "\n"
               "Makes a series of questions flash (\"Questions flash\"), the mental maths\n"
               "shown at the board one question at a time with a countdown: the same\n"
               "series as the window's for the same code, its questions and answers\n"
               "written as the sheets print them, or the pupils' answer slips and their\n"
               "correction. A series drawn from sections gets a code of its own\n"
               "(QFP1F5PNF5_M070319: each section's kind letters, level letter and count,\n"
               "then O for the order given or M for mixed, and six digits); the first\n"
               "questions of a sheet or of a test are named after its code\n"
               "(QF10_P1F2_070319). --ref makes a series of either code again.\n"
               "\n"
               "KIND is one of %1.\n"
               "\nOptions:\n")
               .arg(ExerciseKindNames()) +
           OptionHelp(QStringLiteral("--section SECTION"),
                      QStringLiteral("a section, in the order given, 1 to %1 of them:\n"
                                     "KIND[:LEVEL[:COUNT]], LEVEL 1 (Facile), 2 (Standard,\n"
                                     "the default) or 3 (Approfondi), COUNT the questions,\n"
                                     "%2; at most %3 questions in all;\n"
                                     "the items are those of the same section of a test\n"
                                     "without calculator: --section puiss1:1:5 --section p10nb")
                          .arg(kMaxFlashSections)
                          .arg(RangeText({kQuestionsRange.min, kQuestionsRange.max, 5}))
                          .arg(kFlashQuestionsRange.max)) +
           OptionHelp(QStringLiteral("--shuffle"),
                      QStringLiteral("with --section: the questions of the sections mixed\n"
                                     "(the same mix for the same code), else in the order\n"
                                     "of the sections")) +
           OptionHelp(QStringLiteral("--ref CODE"),
                      QStringLiteral("the series of this code again (QFP1F5PNF5_M070319,\n"
                                     "QF10_P1F2_070319; also in small letters, with blanks\n"
                                     "or hyphens between its parts), or the first\n"
                                     "questions of a sheet's code (P1F2_070319) or a test's\n"
                                     "(P1F16x1_S070319) (not with --section)")) +
           OptionHelp(QStringLiteral("--questions N"),
                      QStringLiteral("with the --ref of a sheet or a test: how many of its\n"
                                     "first questions, %1; a test with\n"
                                     "fewer calculations gives them all")
                          .arg(RangeText(kFlashQuestionsRange))) +
           OptionHelp(QStringLiteral("--rows N"),
                      QStringLiteral("with the --ref of a sheet: the rows of questions of\n"
                                     "the sheet as it was made, %1, as `sheet\n"
                                     "--questions` takes them: a code drawn by classes\n"
                                     "shares them out over its rows, so a sheet of 20 rows\n"
                                     "does not start as one of 40 (QF12L20_P1F2_070319)")
                          .arg(RangeText(kQuestionsRange))) +
           OptionHelp(QStringLiteral("--panels P"),
                      QStringLiteral("%1 series of the same kinds and levels, one\n"
                                     "for each panel of a split board, so that\n"
                                     "neighbouring groups cannot copy (default 1; not\n"
                                     "with a series' code, which is one series)")
                          .arg(PanelCountsText())) +
           OptionHelp(QStringLiteral("--seconds S"),
                      QStringLiteral("seconds a question stays on the board,\n"
                                     "%1; how the series is shown, not\n"
                                     "part of its code")
                          .arg(RangeText(kFlashSecondsRange))) +
           OptionHelp(QStringLiteral("--format FORMAT"), FlashFormatsHelp()) +
           OptionHelp(QStringLiteral("--slips N"),
                      QStringLiteral("with --format pdf: N slips of each series, 1 to %1\n"
                                     "(default: as many as fill one page)")
                          .arg(kVersionsRange.max)) +
           OptionHelp(QStringLiteral("--notation NAME"),
                      QStringLiteral("fr: a decimal comma and the sign × (the default);\n"
                                     "point: a decimal point and x")) +
           OptionHelp(QStringLiteral("--out DIR"),
                      QStringLiteral("with --format pdf: folder of the files, created when\n"
                                     "missing (default: the current folder)")) +
           OptionHelp(QStringLiteral("-h, --help"), QStringLiteral("show this help")) +
           QStringLiteral(
               "\n"
               "With --format pdf, files of the same names are replaced, both or none:\n"
               "when one cannot be written, both stay as they were. The paths written\n"
               "are printed one per line.\n"
               "Exit status: 0 done, 1 a file, the output folder or standard output could\n"
               "not be written (the reason follows the file's name), 2 bad arguments\n"
               "(nothing is written).\n");
}

// What the command line asked for, once checked. The initial values are the defaults of the
// options left out, and RunFlash needs nothing else from the parser.
struct Request {
    // Filled from --section or --ref. Codes draws from it when no series' code was given, and
    // FlashPlanFault checks it in either case.
    FlashPlan plan;
    // Set by ParseRef for a series' code and by nothing else; a sheet's or a test's code goes into
    // plan.ref instead, and a new series code is drawn.
    std::optional<std::string> code; // the one series of a code given
    int panels = 1;
    // Goes into the JSON lines only; the slips do not use it.
    int seconds = kFlashSecondsRange.value;
    Notation notation = Notation::French;
    // Never null once ParseFormat has returned, because an unknown name throws there.
    const FlashFormat* format = &kFlashFormats[0];
    // --slips starts at 1, so a 0 here can only mean that the option was not given.
    int slips = 0; // the slips' own default
    QString folder = QStringLiteral(".");
};

FlashSection ParseFlashSection(const QString& value) {
    const SectionFields split = SplitSection(value, QStringLiteral("KIND[:LEVEL[:COUNT]]"));
    FlashSection section;
    section.kind = split.kind;
    // QStringList::value gives an empty text for a field that is not there, and SectionNumber
    // turns that into the default. So "puiss1" alone means the default level and 5 questions.
    section.level = SectionNumber(split.fields.value(1), "LEVEL", value, kLevelRange);
    // The upper limit depends on the kind: a section cannot ask for more questions than
    // MaxCalculations gives for it.
    section.count = SectionNumber(split.fields.value(2), "COUNT", value,
                                  {kQuestionsRange.min, MaxCalculations(split.kind), 5});
    return section;
}

std::vector<FlashSection> ParseFlashSections(const QStringList& values) {
    // The number of sections is checked before any is parsed, so too long a list is refused for
    // its length even when one of its sections is also wrong.
    if (values.size() > kMaxFlashSections) {
        throw UsageError{QStringLiteral("--section: at most %1 sections, got %2")
                             .arg(kMaxFlashSections)
                             .arg(values.size())};
    }
    std::vector<FlashSection> sections;
    int questions = 0;
    for (const QString& value : values) {
        sections.push_back(ParseFlashSection(value));
        questions += sections.back().count;
    }
    // Each section has passed its own limit by now, but their sum may still be too large: the
    // limit on the series applies to all of them together.
    if (questions > kFlashQuestionsRange.max) {
        throw UsageError{QStringLiteral("--section: at most %1 questions in a series, got %2")
                             .arg(kFlashQuestionsRange.max)
                             .arg(questions)};
    }
    return sections;
}

// What a test's code in `text` has wrong, in one line; empty when nothing
// in it looks like a test's sections.
QString TestCodeFault(const QString& text) {
    TestReferenceFault fault;
    // `fault` is looked at only when the parse has failed. A text that parses and a text that
    // resembles no test's code both give an empty answer, so empty means "nothing to say", not
    // "valid".
    if (ParseTestReference(text.toStdString(), &fault) ||
        fault.part == TestReferenceFault::Part::NotACode)
        return {};
    return QString::fromStdString(EnglishTestReferenceFault(fault));
}

// Why the first questions of a code, "QF10_P1F2_070319", are no series:
// the count or the code after it.
[[noreturn]] void RefuseFirstQuestions(const QString& text, const QString& count,
                                       const QString& inner) {
    // The code after the count is read again on its own. If it is a good sheet's or test's code,
    // the message is about the number of questions; otherwise it is about the code itself.
    const std::optional<ParsedReference> sheet = ParseReference(inner.toStdString());
    const std::optional<ParsedTestReference> test = ParseTestReference(inner.toStdString());
    if (sheet || test) {
        // The sheet is preferred when both readings succeed, and one of the two is set here, so
        // the reference taken below exists.
        throw UsageError{QStringLiteral("--ref: '%1' asks for %2 questions of %3; a series has "
                                        "%4 to %5")
                             .arg(text, count, FromView(sheet ? sheet->ref : test->ref))
                             .arg(kFlashQuestionsRange.min)
                             .arg(kFlashQuestionsRange.max)};
    }
    // A fault that can be located in a test's sections is more useful than saying that the text is
    // no code, so the general sentence is kept for when there is none.
    const QString fault = TestCodeFault(inner);
    throw UsageError{
        QStringLiteral("--ref: '%1': %2")
            .arg(text, fault.isEmpty()
                           ? QStringLiteral("'%1' is no sheet's or test's code").arg(inner)
                           : fault)};
}

// A mix's code read as the code of a test of the same sections, one point
// a calculation ("QFP1F5PNS5_M070319": "P1F5x1PNS5x1_S070319"), so that
// what is wrong in its sections is said as for a test's. The kinds' letters
// end in none of the levels' (F, S, A), so a number after a level's letter
// is a count. Nothing when the text has no mix's shape.
std::optional<ParsedTestReference> MixAsTest(const QString& text, TestReferenceFault* fault) {
    // Captures the sections, the order letter and the digits: "QFP1F5PNF5_M070319" gives
    // "P1F5PNF5", "M" and "070319". The O or M counts only when nothing but digits follows it to
    // the end. Any number of digits is let through, even none, so that the sections can be judged
    // although the digits are wrong.
    static const QRegularExpression mix(QStringLiteral("^QF(.+?)_?([OM])(\\d*)$"));
    // Finds each level letter with its count. In "P1F5PNF5" it matches the two "F5" but not the 1
    // of "P1", which follows a P.
    static const QRegularExpression count(QStringLiteral("([FSA])(\\d+)"));
    // Capitals first, because neither pattern ignores case, and without blanks or hyphens: "qfp1f5
    // pnf5-m070319" becomes "QFP1F5PNF5M070319", where the optional underscore of the pattern is
    // simply absent.
    const QRegularExpressionMatch m =
        mix.match(text.toUpper().remove(QRegularExpression(QStringLiteral("[\\s-]"))));
    if (!m.hasMatch())
        return std::nullopt;
    // Adds "x1" after each count, so "P1F5PNF5" becomes "P1F5x1PNF5x1". The order letter is
    // dropped, as a test's code has no place for it.
    const QString sections = m.captured(1).replace(count, QStringLiteral("\\1\\2x1"));
    return ParseTestReference((sections + QStringLiteral("_S") + m.captured(3)).toStdString(),
                              fault);
}

// What is wrong in the sections of a mix's code, in one line; empty when
// that cannot be told.
QString MixFault(const QString& text) {
    using Part = TestReferenceFault::Part;
    TestReferenceFault fault;
    // If the rewritten code reads as a test, each section is sound and only the total is left to
    // check. A total within the limit gives an empty answer: the trouble lies elsewhere, and
    // RefuseRef falls back on its general message.
    if (const std::optional<ParsedTestReference> test = MixAsTest(text, &fault)) {
        int questions = 0;
        for (const TestSection& section : test->sections)
            questions += section.questions;
        if (questions <= kFlashQuestionsRange.max)
            return {};
        return QStringLiteral("at most %1 questions in a series, got %2")
            .arg(kFlashQuestionsRange.max)
            .arg(questions);
    }
    // Only faults in these four parts are passed on, as they concern what the user typed. Anything
    // else could be about the test's code that MixAsTest put together, which the user has never
    // seen.
    for (const Part part : {Part::Kind, Part::Level, Part::Questions, Part::Sections}) {
        if (fault.part == part)
            return QString::fromStdString(EnglishTestReferenceFault(fault));
    }
    return {};
}

// Why a text that no reader takes is no code, as far as can be told: what
// is wrong in the sheet's or test's code of a series, in a mix's sections
// or in a test's code, or what a code looks like.
[[noreturn]] void RefuseRef(const QString& text) {
    // Splits "QF10_P1F2_070319" into "10" and "P1F2_070319", with blanks, underscores or hyphens
    // allowed between the parts. A mix such as "QFP1F5PNF5_M070319" does not match, because a
    // letter and not a digit follows QF.
    static const QRegularExpression firstQuestions(
        QStringLiteral("^\\s*QF[\\s_-]*(\\d+)[\\s_-]*(\\S.*)$"),
        QRegularExpression::CaseInsensitiveOption);
    // RefuseFirstQuestions always throws, so what follows deals only with texts that have no count
    // right after QF.
    if (const QRegularExpressionMatch m = firstQuestions.match(text); m.hasMatch())
        RefuseFirstQuestions(text, m.captured(1), m.captured(2).trimmed());
    // The prefix decides which reading explains the fault: QF means the sections of a mix,
    // anything else a test's code.
    const bool series = text.trimmed().startsWith(QLatin1String("QF"), Qt::CaseInsensitive);
    if (const QString fault = series ? MixFault(text) : TestCodeFault(text); !fault.isEmpty())
        throw UsageError{QStringLiteral("--ref: '%1': %2").arg(text, fault)};
    // Reached when no particular fault could be named, so the message shows what each sort of code
    // looks like.
    throw UsageError{QStringLiteral("--ref: expected a series' code (QFP1F5PNF5_M070319: each "
                                    "section's kind letters, level letter and count, O or M "
                                    "and six digits; or QF10_P1F2_070319), a sheet's "
                                    "(P1F2_070319) or a test's (P1F16x1_S070319), got '%1'")
                         .arg(text)};
}

// The plan of --ref: a series' code gives its own; a sheet's or a test's
// the first questions of it.
void ParseRef(const QCommandLineParser& parser, Request& request) {
    const QString text = parser.value(QStringLiteral("ref"));
    // These two are refused before the code is read, as they clash with every sort of code.
    for (const char* other : {"section", "shuffle"}) {
        if (parser.isSet(QLatin1String(other))) {
            throw UsageError{QStringLiteral("--ref: not with --%1; the code holds the questions")
                                 .arg(QLatin1String(other))};
        }
    }
    // A series' code is tried first, then a sheet's, then a test's, and the first reader that
    // accepts the text decides. Each sort allows different options beside it, which is why those
    // are checked inside the branches.
    if (const std::optional<ParsedFlashCode> series = ParseFlashCode(text.toStdString())) {
        // The code of a series already fixes its questions, and one code is one series, so these
        // options would have nothing to act on.
        for (const char* other : {"questions", "rows", "panels"}) {
            if (parser.isSet(QLatin1String(other))) {
                throw UsageError{QStringLiteral("--%1: not with a series' code such as %2, "
                                                "which makes its one series")
                                     .arg(QLatin1String(other), FromView(series->code))};
            }
        }
        // The plan is kept beside the code because ParseRequest still passes it to FlashPlanFault;
        // the series itself is made from the code.
        request.plan = series->plan;
        request.code = series->code;
        return;
    }
    FlashPlan& plan = request.plan;
    if (const std::optional<ParsedReference> sheet = ParseReference(text.toStdString())) {
        // The reader of sheets' codes accepts the table of primes too, so that kind has to be
        // turned away here.
        if (!IsExercise(sheet->kind)) {
            throw UsageError{QStringLiteral("--ref: %1 is a code of the table of primes, which "
                                            "has no questions")
                                 .arg(FromView(sheet->ref))};
        }
        plan.source = FlashSource::Sheet;
        plan.ref = sheet->ref;
        // The code does not carry the number of rows here, so without --rows the sheet is taken to
        // have the default number; a sheet made with another number needs the option to start with
        // the same questions.
        plan.rows = WholeOption(parser, QStringLiteral("rows"), kQuestionsRange);
    } else if (const std::optional<ParsedTestReference> test =
                   ParseTestReference(text.toStdString())) {
        // Refused rather than ignored, so that nobody believes the option changed the questions.
        if (parser.isSet(QStringLiteral("rows"))) {
            throw UsageError{QStringLiteral("--rows: only with the --ref of a sheet; a test's "
                                            "code holds its rows")};
        }
        plan.source = FlashSource::Test;
        plan.ref = test->ref;
    } else {
        // RefuseRef never returns, so the lines after this chain run only for a sheet or a test.
        RefuseRef(text);
    }
    // The questions come from the sheet or test named in plan.ref, so the plan must hold no
    // sections of its own.
    plan.sections.clear();
    plan.questions = WholeOption(parser, QStringLiteral("questions"), kFlashQuestionsRange);
}

int PanelsOption(const QCommandLineParser& parser) {
    if (!parser.isSet(QStringLiteral("panels")))
        return 1;
    const QString value = parser.value(QStringLiteral("panels"));
    for (const int count : kPanelCounts) {
        // Compares texts, not numbers, so only the plain spelling passes: "2" is accepted, while
        // "02", "+2" and "3" are refused.
        if (value == QString::number(count))
            return count;
    }
    throw UsageError{
        QStringLiteral("--panels: expected %1, got '%2'").arg(PanelCountsText(), value)};
}

Notation NotationOption(const QCommandLineParser& parser) {
    const QString value = parser.value(QStringLiteral("notation"));
    // An option left out reads as an empty value, so isSet is what tells it from one given with an
    // empty name: the first means French, the second is refused below.
    if (!parser.isSet(QStringLiteral("notation")) || value == QLatin1String("fr"))
        return Notation::French;
    if (value == QLatin1String("point"))
        return Notation::Point;
    throw UsageError{QStringLiteral("--notation: expected fr or point, got '%1'").arg(value)};
}

void ParseFormat(const QCommandLineParser& parser, Request& request) {
    if (parser.isSet(QStringLiteral("format"))) {
        const QString name = parser.value(QStringLiteral("format"));
        // Overwrites the default even when the name is unknown; the test that follows throws
        // before anyone can use the null.
        request.format = FlashFormatNamed(name);
        if (!request.format) {
            throw UsageError{
                QStringLiteral("--format: expected %1, got '%2'").arg(FlashFormatNames(), name)};
        }
    }
    // Runs once the format is settled, default included: "--slips 3" without --format is refused,
    // because json is then the format in force.
    for (const FormatOption& o : kFormatOptions) {
        if (parser.isSet(QLatin1String(o.option)) && qstrcmp(o.format, request.format->name) != 0) {
            throw UsageError{QStringLiteral("--%1: only with --format %2; --format %3 %4")
                                 .arg(QLatin1String(o.option), QLatin1String(o.format),
                                      QLatin1String(request.format->name), QLatin1String(o.lack))};
        }
    }
    // With pdf this can only give the default, since the loop above has refused --seconds there.
    request.seconds = WholeOption(parser, QStringLiteral("seconds"), kFlashSecondsRange);
    // The test on isSet matters: WholeOption would answer 1 for an option left out, and the 0 that
    // asks for the slips' own default would be lost.
    if (parser.isSet(QStringLiteral("slips")))
        request.slips = WholeOption(parser, QStringLiteral("slips"), {1, kVersionsRange.max, 1});
    if (parser.isSet(QStringLiteral("out"))) {
        request.folder = parser.value(QStringLiteral("out"));
        // An empty name is refused here, so a folder that reaches PrepareFolder always has a name.
        if (request.folder.isEmpty())
            throw UsageError{QStringLiteral("--out: expected a folder, got an empty name")};
    }
}

// Sets `*help` and returns an unfilled Request when help is asked for, so the caller must look at
// `help` before using the result. Otherwise the Request returned has passed all the checks, and
// any fault has been thrown as a UsageError.
Request ParseRequest(const QStringList& args, bool* help) {
    QCommandLineParser parser;
    // A value name makes the option take a value; `flag` below gives none, so its option stands
    // alone.
    const auto valued = [](const char* name, const char* valueName) {
        return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(name),
                                  QString::fromLatin1(valueName));
    };
    const auto flag = [](const char* name) {
        return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(name));
    };
    parser.addOptions({
        QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("help")),
        valued("section", "SECTION"),
        flag("shuffle"),
        valued("ref", "CODE"),
        valued("questions", "N"),
        valued("rows", "N"),
        valued("panels", "P"),
        valued("seconds", "S"),
        valued("format", "FORMAT"),
        valued("slips", "N"),
        valued("notation", "NAME"),
        valued("out", "DIR"),
    });
    // Comes before the look at --help, so an unknown option or a missing value is reported even
    // when help is asked for too.
    ParseArguments(parser, args, "flash");
    // Comes before the remaining checks, so "flash --help" works without any section, and a wrong
    // value beside it does not matter.
    if (parser.isSet(QStringLiteral("help"))) {
        *help = true;
        return {};
    }
    // A section typed without its option, "flash puiss1", ends here, and the message points to
    // --section.
    if (!parser.positionalArguments().isEmpty()) {
        throw UsageError{QStringLiteral("unexpected argument '%1': the sections are given by "
                                        "--section")
                             .arg(parser.positionalArguments().first())};
    }

    Request request;
    // The two ways of giving questions part here. Options that belong to the other way are refused
    // in each branch, --section and --shuffle by ParseRef, --questions and --rows below.
    if (parser.isSet(QStringLiteral("ref"))) {
        ParseRef(parser, request);
    } else {
        // `values` returns each --section in the order typed, which is the order of the series
        // unless --shuffle is given.
        const QStringList sections = parser.values(QStringLiteral("section"));
        if (sections.isEmpty()) {
            throw UsageError{QStringLiteral("--section missing: give 1 to %1 sections "
                                            "(KIND[:LEVEL[:COUNT]]) or --ref")
                                 .arg(kMaxFlashSections)};
        }
        if (parser.isSet(QStringLiteral("questions"))) {
            throw UsageError{QStringLiteral("--questions: only with the --ref of a sheet or a "
                                            "test; the sections count their own questions")};
        }
        if (parser.isSet(QStringLiteral("rows"))) {
            throw UsageError{QStringLiteral("--rows: only with the --ref of a sheet")};
        }
        request.plan.sections = ParseFlashSections(sections);
        request.plan.shuffle = parser.isSet(QStringLiteral("shuffle"));
    }
    request.panels = PanelsOption(parser);
    request.notation = NotationOption(parser);
    // The rest of the options apply to both ways of giving the questions, so they are read once
    // the plan is filled.
    ParseFormat(parser, request);
    // The options are checked one by one above; what the core refuses
    // besides is said in its words.
    if (const std::string fault = FlashPlanFault(request.plan); !fault.empty())
        throw UsageError{QString::fromStdString(fault)};
    return request;
}

// The codes of the run: the given one, or a series per panel drawn from
// the clock.
std::vector<std::string> Codes(const Request& request) {
    // A given code is used as it is, with no draw, so running it again gives the same series.
    // PanelsOption can only have answered 1 in that case, because ParseRef refuses --panels beside
    // a series' code.
    if (request.code)
        return {*request.code};
    // Only the codes depend on the clock. The questions are made from the code in RunFlash, which
    // is why a printed code is enough to get a series back with --ref.
    Rng session = Rng::FromClock();
    return DrawFlashCodes(request.plan, request.panels, session);
}

// Builds one object on one line, with its members in a fixed order: code, seconds, then the
// questions. Texts go through AppendJsonString, while numbers are written directly as they need no
// quoting.
std::string SeriesJson(const FlashSeries& series, int seconds) {
    std::string out = "{\"code\":";
    AppendJsonString(out, series.code);
    out += ",\"seconds\":" + std::to_string(seconds) + ",\"questions\":[";
    for (const FlashQuestion& question : series.questions) {
        // The comma goes before each question except number 1, so this relies on the numbering
        // starting at 1 in every series and not running on from one to the next.
        if (question.number > 1)
            out += ',';
        out += "{\"number\":" + std::to_string(question.number) + ",\"kind\":";
        AppendJsonString(out, KindName(question.kind));
        out += ",\"level\":" + std::to_string(question.level) + ",\"instruction\":";
        AppendJsonString(out, question.instruction);
        out += ",\"question\":";
        AppendJsonString(out, question.item.q);
        out += ",\"answer\":";
        AppendJsonString(out, question.item.a);
        out += '}';
    }
    // Closes the list and the object; the line break is what lets a reader take the output one
    // series at a time.
    return out + "]}\n";
}

int WriteJson(const std::vector<FlashSeries>& series, int seconds) {
    std::string bytes;
    // The lines are gathered before anything is written, so each series has been put into text by
    // the time the first byte goes out.
    for (const FlashSeries& one : series)
        bytes += SeriesJson(one, seconds);
    // Both the write and the flush are checked, as output that is still in the buffer may fail
    // only when it is pushed out.
    if (!WriteStdout(bytes) || std::fflush(stdout) != 0) {
        Complain(QStringLiteral("flash: cannot write standard output"));
        return kExitFailure;
    }
    return kExitOk;
}

// The slips and their correction, named as a sheet's files are: after the
// series' code, or the first and last for several panels.
int WritePdf(const Request& request, std::vector<FlashSeries> series, char* program) {
    // Done before Qt is started, so a folder that cannot be used ends the run before any page is
    // laid out. It throws, and RunReporting words the failure.
    PrepareFolder(request.folder);
    // QGuiApplication keeps references to argc and argv, so both are declared before it and
    // outlive it.
    int qtArgc = 1;
    char* qtArgv[] = {program, nullptr};
    // Must come before the application object, which reads the platform's name while it is being
    // made.
    PrepareGui();
    // Not used by name below, yet it has to live until the PDF files are written, because fonts
    // and page layout depend on it.
    const QGuiApplication app(qtArgc, qtArgv);
    UseLayoutResolutionForFonts();

    // The series are moved in, so `series` is not to be used after this line; the name of the
    // files is taken from `slips`.
    const FlashSlips slips{std::move(series), request.slips, request.notation};
    OutputPlace place;
    place.folder = request.folder;
    const QString name = FlashSlipsName(slips);
    // The order counts: the slips come first and the correction second, for the writer below and
    // for the paths printed at the end.
    const std::vector<QString> paths = {PathIn(place, name, QStringLiteral(".pdf")),
                                        PathIn(place, name, QStringLiteral("_Cor.pdf"))};
    FileError error;
    // One call writes the two files, so there is one error to report, and the paths are printed
    // only when both exist.
    if (!WriteFlashSlipsPdf(slips, paths[0], paths[1], &error)) {
        Complain(QStringLiteral("flash: ") + EnglishMessage(error));
        return kExitFailure;
    }
    return PrintPaths(paths, "flash");
}

} // namespace

int RunFlash(const QStringList& args, char* program) {
    // RunReporting calls the body before it returns, so capturing the arguments by reference is
    // sound. Everything that may throw is inside the body, parsing included.
    return RunReporting("flash", [&] {
        bool help = false;
        const Request request = ParseRequest(args, &help);
        // The request is unfilled in this case, so it must not be read before this return.
        if (help) {
            std::fputs(FlashUsage().toStdString().c_str(), stdout);
            return kExitOk;
        }
        std::vector<FlashSeries> series;
        // Each series is made from its code and the notation alone, not from the plan, so a series
        // just drawn and the same one asked for with --ref come out alike.
        for (const std::string& code : Codes(request))
            series.push_back(GenerateFlash(code, request.notation));
        // Both writers return the exit status, which RunReporting passes on. The notation is
        // already in the series, so WriteJson needs only the seconds besides.
        if (request.format->writesFiles)
            return WritePdf(request, std::move(series), program);
        return WriteJson(series, request.seconds);
    });
}

} // namespace vx::cli
