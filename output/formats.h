// The output formats, one row each: the name the command line gives it, the
// extension of its files, what the window calls it, which of the window and
// the two commands (`sheet`, `test`) offer it, what it needs, and its
// writers. The window's actions, both commands' --format parsing, checks,
// dispatch and help read this table: a new format is its writer's file and
// one row.
#pragma once

#include "output/pdf.h"
#include "output/savefile.h"
#include "sheets/evaluation.h"
#include "sheets/quiz.h"
#include "sheets/sheet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QTextDocument;

namespace vx {

// The sheets of one run, all of one kind: its row, which the table of kinds
// need not hold (a kind a test writes for itself).
struct SheetRun {
    const KindInfo* kind = nullptr;
    // The instruction the sheets were made with, which a quiz asks.
    std::string instruction;
    const std::vector<Sheet>* sheets = nullptr;
};

// The versions of a test, each made when its turn comes, so that no writer
// holds every version at once: make(i) gives version i, the same each time
// it is asked, from any thread.
struct TestRun {
    const TestHeader* header = nullptr;
    std::vector<std::string> refs;
    std::function<TestVersion(std::size_t i)> make;
};

// Where and how a writer writes.
struct OutputPlace {
    QString folder = QStringLiteral(".");
    SheetStyle style;
    bool bundle = false; // every sheet in one file per side
    bool duplex = false; // a blank page after each document of an odd number of pages
    Progress progress;
    // Where a format that writes no files puts its bytes, as they are made.
    ByteSink* stream = nullptr;
};

// What a writer did: the paths it wrote, in order, or why it wrote none.
struct Written {
    enum class Outcome { Done, FileFailed, StreamFailed };
    Outcome outcome = Outcome::Done;
    FileError error; // FileFailed: the file and the system's reason
    std::vector<QString> paths;
    // The bytes of a quiz file, which a Moodle site may refuse when large.
    std::uint64_t quizBytes = 0;
};

struct FormatInfo;

using SheetWriter = Written (*)(const FormatInfo& format, const SheetRun& run,
                                const OutputPlace& place);
using TestWriter = Written (*)(const FormatInfo& format, const TestRun& run,
                               const OutputPlace& place);

// How one command offers a format.
struct CommandOffer {
    // Its place in the command's lists of formats (messages, help), from 1;
    // 0 when the command does not offer it.
    int place = 0;
    // What the command writes when --format is not given.
    bool byDefault = false;
    // Its paragraph of the command's --format help, lines split by "\n".
    std::string_view help{};

    bool offered() const { return place > 0; }
};

// The commands that offer formats.
enum class Command { Sheet, Test };

struct FormatInfo {
    // On the command line: --format json.
    std::string_view name{};
    // Of its files, with the dot; none for a format written on standard
    // output.
    std::string_view extension{};
    // What the window's file dialogs call it: "OpenDocument", for the filter
    // "OpenDocument (*.odt)".
    std::string_view windowLabel{};
    // The window's action that writes it ("Exporter en PDF…"); empty when
    // the window does not offer it.
    std::string_view windowAction{};
    CommandOffer sheet{};
    CommandOffer test{};
    // Files in the output folder; otherwise standard output.
    bool writesFiles = true;
    // Made from laid-out documents, which measure their text: needs the
    // fonts, so a QGuiApplication. Such a format has a print size and the
    // header of a test.
    bool laysOutPages = false;
    // Holds a test's marks (--scale).
    bool holdsMarks = true;
    // Asks the items as questions: the table of primes has none.
    bool asksQuestions = false;
    // Puts every sheet or version into one file per side (--bundle, --duplex).
    bool bundles = false;
    // One document as the bytes of one file titled `title` (the window's
    // panes, the command line's formats of a file per document); false
    // when the layout failed. Needs a QGuiApplication.
    bool (*render)(const QTextDocument& document, const QString& title,
                   QByteArray* bytes) = nullptr;
    // The quiz language of a quiz format.
    const QuizFormat& (*quiz)() = nullptr;
    SheetWriter writeSheets = nullptr;
    TestWriter writeTests = nullptr;

    const CommandOffer& offer(Command command) const {
        return command == Command::Sheet ? sheet : test;
    }
};

// ".pdf": the format's extension, with its dot.
QString ExtensionOf(const FormatInfo& format);

// Every format, in the order of the sheet command's lists.
std::span<const FormatInfo> Formats();

// The format of this command-line name that `command` offers; null when
// none.
const FormatInfo* FormatNamed(Command command, std::string_view name);

// What `command` writes when --format is not given.
const FormatInfo& DefaultFormat(Command command);

// What a row says, as the lists of formats below select their rows by it.
inline bool WritesFiles(const FormatInfo& format) {
    return format.writesFiles;
}
inline bool LaysOutPages(const FormatInfo& format) {
    return format.laysOutPages;
}
inline bool HoldsMarks(const FormatInfo& format) {
    return format.holdsMarks;
}
inline bool Bundles(const FormatInfo& format) {
    return format.bundles;
}

// The names of the formats `command` offers, in its order, those for which
// `keep` holds: {"pdf", "rtf", "odt"}.
QStringList FormatNames(Command command, bool (*keep)(const FormatInfo&) = nullptr);

// The --format paragraphs of the command's help, one per format it offers,
// "NAME: HELP", ended by ";" but the last.
QString FormatsHelp(Command command);

// The row of this name; null when none.
const FormatInfo* FindFormat(std::string_view name);

// The formats the window offers through `action`, in the table's order;
// through any action when `action` is empty.
std::vector<const FormatInfo*> WindowFormats(std::string_view action = {});

// The file dialog filter of the action's formats: "Moodle XML (*.xml);;GIFT
// (*.gift)".
QString WindowFilter(std::string_view action);

// The action's format of a file name, by its extension (letter case
// forgiven); null when none.
const FormatInfo* WindowFormatOfFile(std::string_view action, const QString& fileName);

} // namespace vx
