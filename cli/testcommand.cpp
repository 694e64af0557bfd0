// vexalor-cli test: graded tests of several sections, one version per pupil,
// in one of the formats of the table (output/formats.h): JSON lines, a file
// per version and side, the PDF files of a class (the tests, their
// corrections, the marking grid), or a quiz.
#include "cli/classlists.h"
#include "cli/common.h"
#include "output/formats.h"
#include "output/pages.h"

#include "sheets/calculations.h"
#include "sheets/evaluation.h"
#include "sheets/quiz.h"
#include "sheets/setting_table.h"

#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vx::cli {

namespace {

// The most calculations a section of any kind takes.
int MostCalculations() {
    // The help shows one range for the calculations of a section, so it needs the largest limit of
    // the kinds. ParseSection holds each section to the limit of its own kind.
    int most = 0;
    for (const KindInfo& info : Kinds())
        most = std::max(most, MaxCalculations(info.kind));
    return most;
}

// Each exercise kind's own instruction in tests, a line each.
QString TestInstructionsHelp() {
    QString lines;
    for (const KindInfo& info : Kinds()) {
        // Kinds that are no exercise are left out here as in the list of kinds in TestUsage, and
        // the same width of 8 makes the two lists line up alike.
        if (IsExercise(info.kind)) {
            lines += QStringLiteral("  %1 %2\n")
                         .arg(FromView(info.name), -8)
                         .arg(FromView(TestInstruction(info.kind)));
        }
    }
    return lines;
}

// The opposite of LaysOutPages, written as a function because FormatNames takes a predicate. With
// it the help names the formats that refuse the header's options.
bool WritesItemsAlone(const FormatInfo& format) {
    return !format.laysOutPages;
}

// Names in the help the formats that --scale does not go with; the check itself uses HoldsMarks,
// in kFormatOptions.
bool HoldsNoMarks(const FormatInfo& format) {
    return !format.holdsMarks;
}

// The limits shown come largely from the constants that the parsing functions check against, so
// that help and checks move together. The options themselves are described by hand: one added to
// ParseRequest needs its entry here.
QString TestUsage() {
    QString kinds;
    for (const KindInfo& info : Kinds()) {
        if (IsExercise(info.kind)) {
            kinds += QStringLiteral("  %1 %2\n")
                         .arg(FromView(info.name), -8)
                         .arg(FromView(info.description));
        }
    }
    // Each chain of arg fills just the literal it is called on, as the call binds tighter than +.
    // The markers are therefore counted from %1 again in each piece, and their order within a
    // piece has to follow the order of the calls.
    return QStringLiteral(
               "Usage: vexalor-cli test --section KIND[:LEVEL[:QUESTIONS[:POINTS]]]... [options]\n"
               "\n"
               "Makes graded tests (\"Évaluation\") on powers: one to eight sections, each\n"
               "some calculations of one kind at one level with their points, under a header\n"
               "with the class, the date, the pupil's name and the total. Every version gets\n"
               "a code that holds its sections, from which the same test and its correction\n"
               "can be made again (--ref). In the codes drawn now (P1F16x1_S070319) each\n"
               "section's numbers are its calculations and the points of one calculation,\n"
               "its items drawn by classes so that every version is as hard as the others;\n"
               "the letter before the six digits says whether the calculator is forbidden\n"
               "(S, sans) or allowed (C), and without it every item keeps within what a\n"
               "pupil does by hand. Older codes (P1S4x1_070319: rows and points per row)\n"
               "still give their tests.\n"
               "\n"
               "KIND is one of:\n") +
           kinds + QStringLiteral("\nOptions:\n") +
           OptionHelp(QStringLiteral("--section SECTION"),
                      QStringLiteral("a section, in the order given, %1 to %2 of them:\n"
                                     "KIND[:LEVEL[:QUESTIONS[:POINTS]]], LEVEL 1 (Facile),\n"
                                     "2 (Standard, the default) or 3 (Approfondi),\n"
                                     "QUESTIONS the calculations, %3,\n"
                                     "laid out in rows of the kind's width (4 powers,\n"
                                     "3 rules items, 2 of the others; at most %4 rows),\n"
                                     "POINTS per calculation 0.25 to 10 in quarters of a\n"
                                     "point, 1.5 or 1,5 (default 1); a field left empty\n"
                                     "takes its default:\n"
                                     "--section puiss1:2:4:1 --section regles::4:1,5")
                          .arg(1)
                          .arg(kMaxSections)
                          .arg(RangeText({kQuestionsRange.min, MostCalculations(), 5}))
                          .arg(kQuestionsRange.max)) +
           OptionHelp(QStringLiteral("--instruction K:TEXT"),
                      QStringLiteral("what section K asks instead of its kind's own\n"
                                     "instruction (listed below); may be repeated")) +
           OptionHelp(QStringLiteral("--title TEXT"),
                      QStringLiteral("title of the test (default \"%1\")")
                          .arg(FromView(kDefaultTestTitle))) +
           OptionHelp(QStringLiteral("--class TEXT"),
                      QStringLiteral("the class, printed \"Classe : TEXT\" (default: none)")) +
           OptionHelp(QStringLiteral("--date TEXT"),
                      QStringLiteral("the date, printed \"Date : TEXT\" (default: none)")) +
           OptionHelp(QStringLiteral("--duration TEXT"),
                      QStringLiteral("how long the test lasts, printed \"Durée : TEXT\"\n"
                                     "(default: none)")) +
           OptionHelp(QStringLiteral("--calculator yes|no"),
                      QStringLiteral("yes: \"Calculatrice autorisée\" and items that may\n"
                                     "need one; no: \"Calculatrice interdite\" and items\n"
                                     "done by hand (the default); part of the draw, so\n"
                                     "it goes with every format")) +
           OptionHelp(QStringLiteral("--no-calculator"),
                      QStringLiteral("the same as --calculator no")) +
           OptionHelp(QStringLiteral("--scale N"),
                      QStringLiteral("the total the points are scaled to, %1 to %2 (e.g. 20);\n"
                                     "default: the sum of the points of the calculations")
                          .arg(kScaleRange.min)
                          .arg(kScaleRange.max)) +
           OptionHelp(QStringLiteral("--count K"),
                      QStringLiteral("K versions, each with its own code and items, %1 to %2\n"
                                     "(default 1)")
                          .arg(kVersionsRange.min)
                          .arg(kVersionsRange.max)) +
           OptionHelp(QStringLiteral("--names FILE"),
                      QStringLiteral("a version for each pupil of a class list, with the\n"
                                     "pupil's name on it (not with --count): one name a\n"
                                     "line, or columns as school software and spreadsheets\n"
                                     "export them (CSV with ';' or ',', tab-separated), the\n"
                                     "header's Nom, Prénom or Élève columns giving the\n"
                                     "names and the class and other columns left out;\n"
                                     "at most %1 names of at most %2 characters. Pupils\n"
                                     "of the same name are told apart on their copies by\n"
                                     "their class or a number, with a warning; 'vexalor-cli\n"
                                     "names FILE' prints the names as they will be printed")
                          .arg(kMaxNames)
                          .arg(kMaxNameLength)) +
           ClassListOptionsHelp() +
           OptionHelp(QStringLiteral("--adapt NAME=ADAPTATION"),
                      QStringLiteral("with --names: the copy of this pupil adapted, its code\n"
                                     "and items those of its version: large (large print,\n"
                                     "%1), PERCENT (%2 to %3: the share of\n"
                                     "each section's items it keeps, its points adjusted)\n"
                                     "or both, large,50; may be repeated:\n"
                                     "--adapt \"Zoé Martin=large,75\"")
                          .arg(JoinAnd(FormatNames(Command::Test, LaysOutPages)))
                          .arg(kAdaptedPercentRange.min)
                          .arg(kAdaptedPercentRange.max)) +
           OptionHelp(QStringLiteral("--ref CODE"),
                      QStringLiteral("make the version of this code again, the code as printed\n"
                                     "on the test (P1F16x1RS6x1.5_S070319, or an older one\n"
                                     "such as P1S10x1RA5x2_070319; also in small letters,\n"
                                     "with blanks or hyphens between its parts, or a decimal\n"
                                     "comma); the sections and the calculator come from the\n"
                                     "code (not with --section, --count or --names)")) +
           OptionHelp(QStringLiteral("--format FORMAT"), FormatsHelp(Command::Test)) +
           OptionHelp(QStringLiteral("--duplex"),
                      QStringLiteral("with --format %1: for two-sided printing, a blank\n"
                                     "page after each version of an odd number of pages")
                          .arg(JoinOr(FormatNames(Command::Test, Bundles)))) +
           OptionHelp(QStringLiteral("--large"),
                      QStringLiteral("large print, for pupils with dyslexia or poor sight\n"
                                     "(%1); the codes and the items are the same")
                          .arg(JoinAnd(FormatNames(Command::Test, LaysOutPages)))) +
           OptionHelp(QStringLiteral("--notation NAME"),
                      QStringLiteral("fr: a decimal comma and the sign × (the default);\n"
                                     "point: a decimal point and x")) +
           OptionHelp(QStringLiteral("--out DIR"),
                      QStringLiteral("folder of the files, created when missing (default:\n"
                                     "the current folder)")) +
           OptionHelp(QStringLiteral("-h, --help"), QStringLiteral("show this help")) +
           QStringLiteral("\nEach kind's own instruction:\n") + TestInstructionsHelp() +
           QStringLiteral(
               "\n"
               "The header's options (--title, --class, --date, --duration) go with\n"
               "%1: %2 write the items without it;\n"
               "--scale goes with every format but %3, which holds no marks.\n"
               "Files of the same names are replaced, all of them or none: when one cannot\n"
               "be written, every file stays as it was. The paths written are printed one\n"
               "per line.\n"
               "Exit status: 0 done, 1 a file, the output folder or standard output could\n"
               "not be written (the reason follows the file's name), 2 bad arguments or a\n"
               "class list that is none (nothing is written).\n")
               .arg(JoinAnd(FormatNames(Command::Test, LaysOutPages)),
                    JoinAnd(FormatNames(Command::Test, WritesItemsAlone)),
                    JoinAnd(FormatNames(Command::Test, HoldsNoMarks)));
}

// The versions of a run come from one of three sources: ref gives one, names gives one per pupil,
// and otherwise count codes are drawn. ParseRequest refuses --ref with --names or --count, and
// --names with --count, so the sources do not compete.
struct Request {
    TestPlan plan;
    std::optional<ParsedTestReference> ref; // the one version of this code
    // With a class list this becomes the number of names, once the list has been read.
    int count = 1;
    // Empty without --names. MakeVersion pairs by position: names[i] goes on the version of
    // refs[i], so the order must not change after the list is read.
    std::vector<std::string> names; // a version each, with --names
    // The pupils whose copy is adapted (--adapt), by name.
    std::map<std::string, TestAdaptation> adaptations;
    // Not null once ParseRequest has returned, since a --format name that is not found is refused
    // there.
    const FormatInfo* format = &DefaultFormat(Command::Test);
    OutputPlace place;
};

// Points per question in quarters: "1", "1.5", "1,5", "0.25", "10".
int QuartersField(const QString& field, const QString& plan) {
    // A field left out of the plan arrives here as an empty string as well, so both take the
    // default.
    if (field.isEmpty())
        return kQuartersRange.value;
    // At most two digits stand on each side of the point or comma, so the number stays below 100
    // and the sums below cannot overflow. The expression is static, to be built once and not for
    // each section.
    static const QRegularExpression points(QStringLiteral("^(\\d{1,2})(?:[.,](\\d{1,2}))?$"));
    const QRegularExpressionMatch m = points.match(field);
    // Counting in hundredths keeps the arithmetic whole. For "1.5" the fraction "5" is padded to
    // "50", which gives 150 and then 6 quarters; without the padding it would count as 5
    // hundredths. For "2" the missing fraction becomes "00".
    int hundredths = -1;
    if (m.hasMatch()) {
        const QString fraction = m.captured(2).leftJustified(2, QLatin1Char('0'));
        hundredths = m.captured(1).toInt() * 100 + fraction.toInt();
    }
    // The -1 of a text that did not match leaves a remainder of -1, so the first test refuses it
    // too. "1.1" gives 110, with a remainder of 10, and is refused; "0" divides evenly and is left
    // to the range check.
    if (hundredths % 25 != 0 || hundredths / 25 < kQuartersRange.min ||
        hundredths / 25 > kQuartersRange.max) {
        throw UsageError{QStringLiteral("--section: POINTS of '%1': expected 0.25 to 10 in "
                                        "quarters of a point (1.5 or 1,5), got '%2'")
                             .arg(plan, field)};
    }
    return hundredths / 25;
}

// Fields are taken by their position after KIND, and a position past the end reads as empty, so a
// shortened plan works like one with empty fields. "regles::4:1,5" has an empty LEVEL, 4
// calculations and 6 quarters each.
TestSection ParseSection(const QString& plan) {
    const SectionFields split =
        SplitSection(plan, QStringLiteral("KIND[:LEVEL[:QUESTIONS[:POINTS]]]"));
    TestSection section;
    section.kind = split.kind;
    section.level = SectionNumber(split.fields.value(1), "LEVEL", plan, kLevelRange);
    // The upper limit depends on the kind, so the kind has to be split off first. The 5 is the
    // number of calculations when the field is empty.
    section.questions = SectionNumber(split.fields.value(2), "QUESTIONS", plan,
                                      {kQuestionsRange.min, MaxCalculations(split.kind), 5});
    section.quarters = QuartersField(split.fields.value(3), plan);
    return section;
}

// "--instruction 2:Simplifier": the section and its text.
std::pair<int, std::string> ParseInstruction(const QString& value, int sections) {
    // The first colon ends the number, so the text may hold colons of its own: "2:Calculer : a"
    // gives section 2 and the text "Calculer : a".
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    const QString k = colon < 0 ? QString() : value.left(colon);
    // The limit of two digits keeps toInt far from overflow. Without a colon k is empty and the
    // section becomes 0, which the check below refuses, as it does a number past the last section.
    const int section = IsAsciiDigits(k) && k.size() <= 2 ? k.toInt() : 0;
    if (section < 1 || section > sections) {
        throw UsageError{QStringLiteral("--instruction: expected K:TEXT, K a section from 1 to "
                                        "%1, got '%2'")
                             .arg(sections)
                             .arg(value)};
    }
    return {section, value.mid(colon + 1).toStdString()};
}

// --calculator yes|no or --no-calculator; nothing when neither is given.
std::optional<bool> CalculatorOption(const QCommandLineParser& parser) {
    // An empty result means that nothing was asked, which is not the same as "no": ParseRequest
    // then leaves the header's own value alone, and RefuseOtherCalculator has nothing to compare.
    const bool forbidden = parser.isSet(QStringLiteral("no-calculator"));
    if (!parser.isSet(QStringLiteral("calculator")))
        return forbidden ? std::optional<bool>(false) : std::nullopt;
    // The two options are refused together even when both would forbid the calculator.
    if (forbidden)
        throw UsageError{QStringLiteral("--no-calculator: not with --calculator")};
    const QString value = parser.value(QStringLiteral("calculator"));
    if (value != QLatin1String("yes") && value != QLatin1String("no"))
        throw UsageError{QStringLiteral("--calculator: expected yes or no, got '%1'").arg(value)};
    return value == QLatin1String("yes");
}

// A code drawn by classes holds the calculator: asked otherwise, the
// header would say what the items were not drawn for.
void RefuseOtherCalculator(const QCommandLineParser& parser,
                           const std::optional<ParsedTestReference>& ref) {
    // Just the codes of the Fair form are compared. With a code of another form, --calculator is
    // accepted whichever way it is asked.
    if (!ref || ref->form != TestForm::Fair)
        return;
    const std::optional<bool> asked = CalculatorOption(parser);
    // Repeating what the code says is accepted. A code with C beside --no-calculator, or one with
    // S beside --calculator yes, is refused.
    if (asked && *asked != ref->calculator) {
        throw UsageError{
            QStringLiteral("--calculator: the code %1 is of a test with the "
                           "calculator %2 (%3 before its digits)")
                .arg(FromView(ref->ref),
                     ref->calculator ? QStringLiteral("allowed") : QStringLiteral("forbidden"),
                     ref->calculator ? QStringLiteral("C") : QStringLiteral("S"))};
    }
}

// "--adapt NAME=large,75": the pupil and the adaptation of the copy.
std::pair<std::string, TestAdaptation> ParseAdaptation(const QString& value,
                                                       const FormatInfo& format) {
    // The last "=" splits, so a name may itself hold one. "Zoé Martin=large,75" gives the name and
    // the parts "large" and "75". Without any "=" the name is empty, and the value is refused
    // below.
    const qsizetype equals = value.lastIndexOf(QLatin1Char('='));
    const QString name = equals < 0 ? QString() : value.left(equals).trimmed();
    const QStringList parts = value.mid(equals + 1).split(QLatin1Char(','));
    // Returns the error instead of throwing it, so that the throw stays visible at both places
    // that refuse, and both give the same text.
    const auto refuse = [&value] {
        return UsageError{QStringLiteral("--adapt: expected NAME=large, NAME=PERCENT (%1 to %2) "
                                         "or NAME=large,PERCENT, got '%3'")
                              .arg(kAdaptedPercentRange.min)
                              .arg(kAdaptedPercentRange.max)
                              .arg(value)};
    };
    if (name.isEmpty() || parts.size() > 2)
        throw refuse();
    TestAdaptation adaptation;
    bool percent = false;
    for (QString part : parts) {
        part = part.trimmed();
        // A second "large" does not enter this branch: it goes on to the number test, is not made
        // of digits and is refused.
        if (part == QLatin1String("large") && !adaptation.large) {
            adaptation.large = true;
            continue;
        }
        // One per cent sign at the end is dropped, so that "75%" and "75" mean the same.
        if (part.endsWith(QLatin1Char('%')))
            part.chop(1);
        const int share = IsAsciiDigits(part) && part.size() <= 3 ? part.toInt() : -1;
        // percent records that a share was already read, so "50,75" fails on its second part. A
        // part that is not a number of at most three digits counts as -1, which is below the
        // range.
        if (percent || share < kAdaptedPercentRange.min || share > kAdaptedPercentRange.max)
            throw refuse();
        adaptation.percent = share;
        percent = true;
    }
    // Tested after the loop, so that a malformed value is told about its form before anything is
    // said about the format.
    if (adaptation.large && !format.laysOutPages) {
        throw UsageError{QStringLiteral("--adapt: large only with --format %1, got '%2'")
                             .arg(JoinOr(FormatNames(Command::Test, LaysOutPages)), value)};
    }
    return {name.toStdString(), adaptation};
}

// The adaptations of --adapt, each of a pupil of the class list.
std::map<std::string, TestAdaptation> ParseAdaptations(const QStringList& values,
                                                       const std::vector<std::string>& names,
                                                       const FormatInfo& format) {
    std::map<std::string, TestAdaptation> adaptations;
    for (const QString& value : values) {
        auto [name, adaptation] = ParseAdaptation(value, format);
        // The comparison is exact, on the names as ReadNames returns them, including what was
        // added to tell pupils of the same name apart. A name that is not found is refused here
        // because MakeVersion would otherwise never look it up, and the pupil would get an
        // ordinary copy without a word.
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            throw UsageError{QStringLiteral("--adapt: '%1' is not in the class list of --names")
                                 .arg(QString::fromStdString(name))};
        }
        // A later --adapt for the same pupil replaces the earlier one as a whole: "large" and then
        // "50" in two options leave just the 50.
        adaptations[name] = adaptation;
    }
    return adaptations;
}

// The options that some formats have no use for: taken with another, they
// would be silently dropped.
struct FormatOption {
    const char* option;
    // Serves the check and, through FormatNames, the message as well, so that the formats named to
    // the user are exactly those the check accepts.
    bool (*usedBy)(const FormatInfo&);
    const char* lack; // what the others lack
};
// The words in lack finish the sentence "--format NAME ..." of the message. The size is written
// out: a new row needs a larger number, and a number larger than the rows would leave null
// pointers, which RefuseUnusedOptions would go on to use. --calculator has no row, because it is
// part of the draw.
constexpr std::array<FormatOption, 6> kFormatOptions = {{
    {"title", LaysOutPages, "writes the items, without the header"},
    {"class", LaysOutPages, "writes the items, without the header"},
    {"date", LaysOutPages, "writes the items, without the header"},
    {"duration", LaysOutPages, "writes the items, without the header"},
    {"large", LaysOutPages, "writes the items, which have no print size"},
    {"scale", HoldsMarks, "holds no marks"},
}};

void RefuseUnusedOptions(const QCommandLineParser& parser, const FormatInfo& format,
                         const QString& formatName) {
    // Being typed is enough for a refusal, whatever the value. When several options do not fit,
    // the first in the table's order is the one named, not the first on the command line.
    for (const FormatOption& o : kFormatOptions) {
        if (parser.isSet(QLatin1String(o.option)) && !o.usedBy(format)) {
            throw UsageError{QStringLiteral("--%1: only with --format %2; --format %3 %4")
                                 .arg(QLatin1String(o.option),
                                      JoinOr(FormatNames(Command::Test, o.usedBy)), formatName,
                                      QLatin1String(o.lack))};
        }
    }
}

// A leastScale above 0 is a total that would do and is offered to the user. Otherwise no total in
// the range helps, and the message suggests more points for the section instead.
QString ShortfallMessage(int scale, const ScaleShortfall& shortfall) {
    const QString head = QStringLiteral("--scale: the total %1 gives no point to section %2")
                             .arg(scale)
                             .arg(shortfall.section);
    if (shortfall.leastScale > 0)
        return head + QStringLiteral(": at least %1").arg(shortfall.leastScale);
    return head + QStringLiteral(", nor does any total up to %1: give it more points, or leave "
                                 "--scale out")
                      .arg(kScaleRange.max);
}

// A total that gives no calculation whole quarters of a point, and the
// nearest totals that do.
QString UnsharedScaleMessage(const TestPlan& plan) {
    int calculations = 0;
    for (const TestSection& section : plan.sections)
        calculations += section.questions;
    // Puts the question to ItemQuarters itself, the function whose empty result made ParseRequest
    // refuse the total, so that the totals suggested pass that same check. It works on a copy,
    // because the plan's own total is still needed for the message.
    const auto shares = [&plan](int scale) {
        TestPlan scaled = plan;
        scaled.header.scale = scale;
        return !ItemQuarters(scaled).empty();
    };
    // Searches down and then up from the refused total and stops at the first one that works on
    // each side. So there are at most two, the lower one first, and a side that reaches the end of
    // kScaleRange adds none.
    QStringList nearest;
    for (int s = plan.header.scale - 1; s >= kScaleRange.min; --s) {
        if (shares(s)) {
            nearest << QString::number(s);
            break;
        }
    }
    for (int s = plan.header.scale + 1; s <= kScaleRange.max; ++s) {
        if (shares(s)) {
            nearest << QString::number(s);
            break;
        }
    }
    const QString instead =
        nearest.isEmpty() ? QString() : QStringLiteral("--scale %1, ").arg(nearest.join(" or "));
    return QStringLiteral("--scale: a total of %1 cannot be shared among the %2 calculations in "
                          "whole quarters of a point per calculation; give %3change the "
                          "calculations or their points, or leave --scale out")
        .arg(plan.header.scale)
        .arg(calculations)
        .arg(instead);
}

// The order of the steps matters: the sections come before the instructions that count them, the
// header before the plan of a code, the format before the options it restricts, and the class
// list's file last. The first fault throws UsageError. With --help it sets *help, which the caller
// has to start as false, and returns a request that is not to be used.
Request ParseRequest(const QStringList& args, bool* help) {
    QCommandLineParser parser;
    // The name stands in for the description too, since --help prints TestUsage and not Qt's own
    // list of options.
    const auto valued = [](const char* name, const char* valueName) {
        return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(name),
                                  QString::fromLatin1(valueName));
    };
    parser.addOptions({
        QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("help")),
        valued("section", "SECTION"),
        valued("instruction", "K:TEXT"),
        valued("title", "TEXT"),
        valued("class", "TEXT"),
        valued("date", "TEXT"),
        valued("duration", "TEXT"),
        valued("calculator", "yes|no"),
        QCommandLineOption(QStringLiteral("no-calculator"), QStringLiteral("no-calculator")),
        valued("scale", "N"),
        valued("count", "K"),
        valued("names", "FILE"),
        valued("adapt", "NAME=ADAPTATION"),
        valued("ref", "CODE"),
        valued("format", "FORMAT"),
        QCommandLineOption(QStringLiteral("duplex"), QStringLiteral("duplex")),
        QCommandLineOption(QStringLiteral("large"), QStringLiteral("large")),
        valued("notation", "NAME"),
        valued("out", "DIR"),
    });
    // The names command registers the same options, so a list can be tried there first and then
    // given here with the same arguments.
    parser.addOptions(ClassListOptionsFor());
    ParseArguments(parser, args, "test");
    if (parser.isSet(QStringLiteral("help"))) {
        *help = true;
        return {};
    }
    if (!parser.positionalArguments().isEmpty()) {
        throw UsageError{QStringLiteral("unexpected argument '%1': the sections are given by "
                                        "--section")
                             .arg(parser.positionalArguments().first())};
    }

    Request request;
    // A reference, so the steps below fill request.plan in place, even where the whole plan is
    // replaced by that of a code.
    TestPlan& plan = request.plan;
    const QStringList sections = parser.values(QStringLiteral("section"));
    if (parser.isSet(QStringLiteral("ref"))) {
        const QString text = parser.value(QStringLiteral("ref"));
        // The code already fixes the sections and makes a single version, so these three could
        // only repeat or contradict it.
        for (const char* other : {"section", "count", "names"}) {
            if (parser.isSet(QLatin1String(other))) {
                throw UsageError{QStringLiteral("--ref: not with --%1; the code holds the "
                                                "sections and makes the one version")
                                     .arg(QLatin1String(other))};
            }
        }
        TestReferenceFault fault;
        // The refusals go from the precise to the general: the code of a sheet is sent to the
        // sheet command, a code with a fault in a known part gets a message on that part, and the
        // rest is shown an example. Tested last, the sheet's code would get one of the other
        // messages.
        request.ref = ParseTestReference(text.toStdString(), &fault);
        if (!request.ref) {
            if (const std::optional<ParsedReference> sheet = ParseReference(text.toStdString())) {
                throw UsageError{QStringLiteral("--ref: %1 is the code of a sheet, not of a "
                                                "test (see vexalor-cli sheet --ref)")
                                     .arg(FromView(sheet->ref))};
            }
            if (fault.part != TestReferenceFault::Part::NotACode) {
                throw UsageError{
                    QStringLiteral("--ref: '%1': %2")
                        .arg(text, QString::fromStdString(EnglishTestReferenceFault(fault)))};
            }
            throw UsageError{QStringLiteral("--ref: expected a test's code as printed on it "
                                            "(P1S10x1RA5x2_070319), got '%1'")
                                 .arg(text)};
        }
        // Set already here, although PlanOfReference receives the code again later, because
        // --instruction needs to know how many sections there are.
        plan.sections = request.ref->sections;
    } else {
        if (sections.isEmpty()) {
            throw UsageError{QStringLiteral("--section missing: give 1 to %1 sections "
                                            "(KIND[:LEVEL[:QUESTIONS[:POINTS]]]) or --ref")
                                 .arg(kMaxSections)};
        }
        if (sections.size() > kMaxSections) {
            throw UsageError{QStringLiteral("--section: at most %1 sections, got %2")
                                 .arg(kMaxSections)
                                 .arg(sections.size())};
        }
        // The order of the options is kept, and the K of --instruction counts along it from 1.
        for (const QString& section : sections)
            plan.sections.push_back(ParseSection(section));
    }
    for (const QString& value : parser.values(QStringLiteral("instruction"))) {
        const auto [k, text] = ParseInstruction(value, static_cast<int>(plan.sections.size()));
        // K counts from 1 and the vector from 0. ParseInstruction has held K between 1 and the
        // number of sections, so the index is inside the vector. A later text for the same section
        // replaces the earlier one.
        plan.sections[static_cast<std::size_t>(k - 1)].instruction = text;
    }

    TestHeader& header = plan.header;
    // The title has a default to keep, so it is replaced only when one is typed. The class, the
    // date and the duration below are assigned either way: an option not given has an empty value,
    // which stands for none.
    if (parser.isSet(QStringLiteral("title")))
        header.title = parser.value(QStringLiteral("title")).toStdString();
    header.className = parser.value(QStringLiteral("class")).toStdString();
    header.date = parser.value(QStringLiteral("date")).toStdString();
    header.duration = parser.value(QStringLiteral("duration")).toStdString();
    // The optional is true as soon as an answer was given, even "no"; the answer itself is what
    // the dereference gives.
    if (const std::optional<bool> calculator = CalculatorOption(parser))
        header.calculator = *calculator;
    // Without the option the header keeps its starting value. The check on sharing below applies
    // to a total above 0.
    if (parser.isSet(QStringLiteral("scale")))
        header.scale = WholeOption(parser, QStringLiteral("scale"), kScaleRange);
    if (parser.isSet(QStringLiteral("notation"))) {
        const QString value = parser.value(QStringLiteral("notation"));
        if (value != QLatin1String("fr") && value != QLatin1String("point"))
            throw UsageError{
                QStringLiteral("--notation: expected fr or point, got '%1'").arg(value)};
        plan.notation = value == QLatin1String("fr") ? Notation::French : Notation::Point;
    }
    // Has to come after the header, the notation and the instructions, because the plan holding
    // them is passed in with the code. Values read later, such as the format, go to the request
    // and not to the plan.
    if (request.ref)
        plan = PlanOfReference(*request.ref, plan);
    RefuseOtherCalculator(parser, request.ref);

    // With --names the count is not set here but further down, from the length of the list, as the
    // file has not been read yet.
    if (parser.isSet(QStringLiteral("names"))) {
        if (parser.isSet(QStringLiteral("count"))) {
            throw UsageError{QStringLiteral("--count: not with --names; the class list gives a "
                                            "version to each pupil")};
        }
    } else {
        request.count = WholeOption(parser, QStringLiteral("count"),
                                    {kVersionsRange.min, kVersionsRange.max, 1});
    }

    if (parser.isSet(QStringLiteral("format"))) {
        const QString name = parser.value(QStringLiteral("format"));
        request.format = FormatNamed(Command::Test, name.toStdString());
        if (!request.format) {
            throw UsageError{QStringLiteral("--format: expected %1, got '%2'")
                                 .arg(JoinOr(FormatNames(Command::Test)), name)};
        }
    }
    const QString formatName = FromView(request.format->name);
    // The test command has no --bundle option: whether --duplex makes sense depends on the format
    // alone, where the sheet command asks for --bundle as well.
    if (parser.isSet(QStringLiteral("duplex"))) {
        if (!request.format->bundles) {
            throw UsageError{QStringLiteral("--duplex: only with --format %1, got --format %2")
                                 .arg(JoinOr(FormatNames(Command::Test, Bundles)), formatName)};
        }
        request.place.duplex = true;
    }
    // Runs before the style is filled in, so that large can become true just for a format that
    // lays out pages.
    RefuseUnusedOptions(parser, *request.format, formatName);
    request.place.style.large = parser.isSet(QStringLiteral("large"));
    if (parser.isSet(QStringLiteral("out"))) {
        if (!request.format->writesFiles) {
            throw UsageError{QStringLiteral("--out: only with a format that writes files; "
                                            "--format %1 writes on standard output")
                                 .arg(formatName)};
        }
        request.place.folder = parser.value(QStringLiteral("out"));
        if (request.place.folder.isEmpty())
            throw UsageError{QStringLiteral("--out: expected a folder, got an empty name")};
    }
    // A section left without points is reported first, because that message can name the section
    // and, where there is one, the least total that would do.
    if (const std::optional<ScaleShortfall> shortfall = SectionWithoutPoints(plan))
        throw UsageError{ShortfallMessage(plan.header.scale, *shortfall)};
    // Concerns plans of the Fair form with a total to scale to. An empty result of ItemQuarters
    // means that the total cannot be shared out in whole quarters.
    if (plan.form == TestForm::Fair && plan.header.scale > 0 && ItemQuarters(plan).empty())
        throw UsageError{UnsharedScaleMessage(plan)};
    // The options are checked one by one above; what the core refuses
    // besides is said in its words.
    if (const std::string fault = TestPlanFault(plan); !fault.empty())
        throw UsageError{QString::fromStdString(fault)};
    const ClassListOptions listOptions = ClassListOptionsOf(parser);
    // An option on how to read a list would have no effect without one. The options are walked
    // from the same function that registered them, so a new one is covered here without a change.
    for (const QCommandLineOption& option : ClassListOptionsFor()) {
        if (parser.isSet(option) && !parser.isSet(QStringLiteral("names"))) {
            throw UsageError{QStringLiteral("--%1: only with --names, which it reads the list of")
                                 .arg(option.names().first())};
        }
    }
    const QStringList adapt = parser.values(QStringLiteral("adapt"));
    if (!adapt.isEmpty() && !parser.isSet(QStringLiteral("names")))
        throw UsageError{QStringLiteral("--adapt: only with --names; a copy is adapted for a "
                                        "pupil of the class list")};
    // A trial run whose results are dropped: it finds a malformed value before the file is opened.
    // ParseAdaptations parses the values again once the names are known, since a pupil can be
    // looked up only then.
    for (const QString& value : adapt)
        ParseAdaptation(value, *request.format);
    // Read last, so that a bad option is named before a bad file.
    if (parser.isSet(QStringLiteral("names"))) {
        try {
            request.names = ReadNames(parser.value(QStringLiteral("names")), listOptions, "test");
        } catch (const UsageError& e) {
            // The message from ReadNames is about the list itself; the prefix tells the user which
            // option it belongs to.
            throw UsageError{QStringLiteral("--names: ") + e.message};
        }
        // One version per pupil, so that as many codes are drawn as there are names to place on
        // them.
        request.count = static_cast<int>(request.names.size());
        request.adaptations = ParseAdaptations(adapt, request.names, *request.format);
    }
    return request;
}

// Version i of the run, made anew from its code (GenerateTest gives the
// same version of a code every time), with its pupil's name and adaptation.
TestVersion MakeVersion(const Request& request, const std::vector<std::string>& refs,
                        std::size_t i) {
    // Without a class list names is empty and the version gets an empty name. That cannot match an
    // adaptation, because ParseAdaptation refuses an empty name.
    const std::string name = i < request.names.size() ? request.names[i] : std::string();
    const auto adapted = request.adaptations.find(name);
    // A pupil without --adapt gets a TestAdaptation as it is made by default. The code is refs[i]
    // in both cases, so an adapted copy keeps the code of its version.
    return GenerateTest(request.plan, refs[i], name,
                        adapted == request.adaptations.end() ? TestAdaptation{} : adapted->second);
}

// The codes of the run: the given one, or `count` drawn from the clock.
std::vector<std::string> References(const Request& request) {
    // Neither the clock nor the engine is used with --ref, and the list has the one code that was
    // parsed.
    if (request.ref)
        return {request.ref->ref};
    Rng session = Rng::FromClock();
    // The plan takes part in the draw because a test's code holds its sections, where a sheet's
    // code needs just the kind and the level.
    return DrawTestReferences(request.plan, request.count, session);
}

} // namespace

// Follows the same steps as the sheet command, with one difference: the codes are drawn
// beforehand, but the versions are built on demand through run.make. Errors thrown on the way
// leave the lambda and are left to RunReporting.
int RunTest(const QStringList& args, char* program) {
    return RunReporting("test", [&] {
        bool help = false;
        const Request request = ParseRequest(args, &help);
        if (help) {
            std::fputs(TestUsage().toStdString().c_str(), stdout);
            return kExitOk;
        }
        const FormatInfo& format = *request.format;
        if (format.writesFiles)
            PrepareFolder(request.place.folder);

        // The application object gets the program name alone, as in the
        // sheet command: the arguments are the command's.
        int qtArgc = 1;
        // The application goes on referring to the count and the array while it lives, so both are
        // declared before app and destroyed after it.
        char* qtArgv[] = {program, nullptr};
        std::optional<QGuiApplication> app;
        // Formats that lay out no pages leave app empty and run without a GUI application.
        if (format.laysOutPages) {
            PrepareGui();
            app.emplace(qtArgc, qtArgv);
            UseLayoutResolutionForFonts();
        }

        // Each version is made when its turn comes, so that no format holds
        // every version at once.
        TestRun run{&request.plan.header, References(request), {}};
        // Assigned once run exists, because it refers to run.refs itself and not to a copy. run
        // and request stay in this scope until writeTests has returned, which keeps both
        // references valid. A version asked for a second time is made again from the same code, so
        // nothing has to be kept between two calls.
        run.make = [&request, &refs = run.refs](std::size_t i) {
            return MakeVersion(request, refs, i);
        };
        StdoutSink out;
        // A copy, because the request is const and the progress display and the sink belong to
        // this run. The place points to out, which has to outlive the writing.
        OutputPlace place = request.place;
        place.progress = TerminalProgress("test");
        place.stream = &out;
        return ReportWritten(format, format.writeTests(format, run, place), "test");
    });
}

} // namespace vx::cli
