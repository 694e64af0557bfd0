/*
 * Gives the commands their common ground: checking arguments, wording errors, writing to standard
 * output and preparing Qt. The helpers that check arguments or the output folder throw UsageError
 * or WriteError, and RunReporting, wrapped around a command's body, turns these into one line and
 * an exit status. The helpers that print return a status or a success flag instead, after flushing
 * where the result depends on it. PrepareGui has to run before the application object is made, and
 * it shares previousHandler with the message filter it installs.
 */
#include "cli/common.h"

#include <exception>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>
#include <optional>

#include <unistd.h>

namespace vx::cli {

namespace {

// Qt's word that the user has no runtime folder (no XDG_RUNTIME_DIR under
// cron, ssh or in a container) concerns windows and sockets, none of which
// the command line uses: it would only blur the one line of a failure.
QtMessageHandler previousHandler = nullptr;

// Drops a message only when three things agree: it is a warning, it starts with the QStandardPaths
// prefix, and it speaks of the runtime folder in one of two wordings. Everything else goes on to
// the handler that was in place before.
void QuietAboutRuntimeFolder(QtMsgType type, const QMessageLogContext& context,
                             const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: ")) &&
        (message.contains(QLatin1String("XDG_RUNTIME_DIR")) ||
         message.contains(QLatin1String("runtime directory"))))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

// UsageError and WriteError are plain structs, not children of std::exception, so each needs a
// clause of its own. A body that returns normally has its status passed on unchanged, which lets a
// command report a failure itself and return kExitFailure.
int RunReporting(const char* command, const std::function<int()>& body) {
    const QString name = QString::fromLatin1(command) + QStringLiteral(": ");
    try {
        return body();
    } catch (const UsageError& e) {
        Complain(name + e.message);
        return kExitUsage;
    } catch (const WriteError& e) {
        Complain(name + e.message);
        return kExitFailure;
    } catch (const std::exception& e) {
        Complain(name + QString::fromStdString(e.what()));
        return kExitFailure;
    }
}

QString FromView(std::string_view text) {
    // The size is passed along because a string_view need not end with a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString RangeText(SettingRange range) {
    return QStringLiteral("%1 to %2 (default %3)").arg(range.min).arg(range.max).arg(range.value);
}

QString OptionHelp(const QString& option, const QString& help) {
    constexpr int kColumn = 18;
    const QString indent(kColumn + 2, QLatin1Char(' '));
    QString head = QStringLiteral("  ") + option;
    // Pads the option to 20 characters: "--name-order HOW" has 16, 18 with the two leading blanks,
    // and so gets 2 more. From 20 on there is no room left, and two blanks keep the option apart
    // from its help, whose first line then starts further right than the others.
    head += head.size() < kColumn + 2 ? QString(kColumn + 2 - head.size(), QLatin1Char(' '))
                                      : QStringLiteral("  ");
    // The help is copied first because replace changes the string it is called on.
    return head + QString(help).replace(QLatin1Char('\n'), QLatin1Char('\n') + indent) +
           QLatin1Char('\n');
}

namespace {

// `last` is the separator before the final name, not a name. With " or ", the names 1, 2, 4 give
// "1, 2 or 4"; a single name comes back alone and an empty list gives an empty text.
QString JoinLast(const QStringList& names, const QString& last) {
    if (names.size() < 2)
        return names.join(QString());
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + last + names.last();
}

} // namespace

QString JoinOr(const QStringList& names) {
    return JoinLast(names, QStringLiteral(" or "));
}

QString JoinAnd(const QStringList& names) {
    return JoinLast(names, QStringLiteral(" and "));
}

bool IsAsciiDigits(const QString& text) {
    // Without this test an empty text would pass, since the loop would find nothing to object to.
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        // Compares with '0' and '9' rather than asking QChar::isDigit, which also accepts the
        // digits of other scripts. Signs and blanks are refused too.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString ExerciseKindNames() {
    QStringList names;
    for (const KindInfo& info : Kinds()) {
        if (IsExercise(info.kind))
            names << FromView(info.name);
    }
    return JoinOr(names);
}

SectionFields SplitSection(const QString& value, const QString& shape) {
    const QStringList fields = value.split(QLatin1Char(':'));
    // The shape sets the limit: "KIND[:LEVEL[:COUNT]]" has two colons, so three fields pass and a
    // fourth is refused. Fewer are fine, and the caller has to cope with those left out.
    if (fields.size() > shape.count(QLatin1Char(':')) + 1)
        throw UsageError{QStringLiteral("--section: expected %1, got '%2'").arg(shape, value)};
    // split returns at least one field, even for an empty value, so fields[0] exists.
    const std::optional<Kind> kind = KindFromName(fields[0].toStdString());
    if (!kind) {
        throw UsageError{QStringLiteral("--section: unknown KIND '%1' in '%2': expected one of %3")
                             .arg(fields[0], value, ExerciseKindNames())};
    }
    // The table of primes is a kind that KindFromName knows, so it needs its own refusal, which
    // can say why it does not fit.
    if (!IsExercise(*kind)) {
        throw UsageError{QStringLiteral("--section: the table of primes has no questions; "
                                        "expected one of %1")
                             .arg(ExerciseKindNames())};
    }
    return {*kind, fields};
}

int SectionNumber(const QString& field, const char* what, const QString& value,
                  SettingRange range) {
    // An empty field is not an error: in "puiss1::5" the level is left out and takes the range's
    // default.
    if (field.isEmpty())
        return range.value;
    // Nine digits at most, 999999999, fit in an int, so toInt cannot overflow. Anything that is
    // not such a number becomes -1, which the next test refuses as long as range.min is 0 or more.
    const int number = IsAsciiDigits(field) && field.size() <= 9 ? field.toInt() : -1;
    if (number < range.min || number > range.max) {
        throw UsageError{QStringLiteral("--section: %1 of '%2': expected %3 to %4, got '%5'")
                             .arg(QLatin1String(what), value)
                             .arg(range.min)
                             .arg(range.max)
                             .arg(field)};
    }
    return number;
}

void ParseArguments(QCommandLineParser& parser, const QStringList& args, const char* command) {
    // The parser expects the program's name as the first argument and skips it, hence the one put
    // in front. parse reports failure to its caller, where process would print a message and end
    // the program itself.
    if (parser.parse(QStringList{QStringLiteral("vexalor-cli")} + args))
        return;
    const QString help = QStringLiteral(" (see vexalor-cli %1 --help)").arg(QLatin1String(command));
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        // Qt gives the name without its dashes, so they are put back: one for a single letter, two
        // for a longer name.
        const QString& name = unknown.first();
        throw UsageError{
            QStringLiteral("unknown option '%1%2'")
                .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name) +
            help};
    }
    // simplified folds line breaks and runs of blanks, which keeps the message on one line.
    throw UsageError{parser.errorText().simplified() + help};
}

int WholeOption(const QCommandLineParser& parser, const QString& name, SettingRange range) {
    const int lo = range.min;
    const int hi = range.max;
    if (!parser.isSet(name))
        return range.value;
    const QString text = parser.value(name);
    // The sign is taken off by hand because IsAsciiDigits accepts none: "-5" is read as 5 and then
    // negated. A lone "-" leaves no digits and "+5" keeps its sign, so both are refused.
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QString digits = negative ? text.mid(1) : text;
    bool ok = IsAsciiDigits(digits) && digits.size() <= 9;
    int value = ok ? digits.toInt() * (negative ? -1 : 1) : 0;
    // `ok` is carried along because the 0 standing in for an unreadable text may itself lie within
    // the range.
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

void PrepareFolder(const QString& dir) {
    const QFileInfo info(dir);
    // A file standing where the folder should be is a wrong argument, kExitUsage; a folder that
    // cannot be made or written into is a WriteError, kExitFailure.
    if (info.exists() && !info.isDir())
        throw UsageError{QStringLiteral("--out: '%1' exists and is not a folder").arg(dir)};
    // The folders are made and checked as the files will be written: one by
    // one, a link another user planted in a shared folder not followed.
    FileError error;
    if (!CheckFolder(dir, true, &error)) {
        // QFileInfo caches what it has read, so exists() still answers as it did before
        // CheckFolder, and the sentence depends on whether the folder was there at the start.
        const QString what = info.exists() ? QStringLiteral("cannot write into the folder")
                                           : QStringLiteral("cannot create the folder");
        throw WriteError{
            QStringLiteral("--out: %1 '%2': %3").arg(what, dir, EnglishReason(error.code))};
    }
}

bool WriteStdout(const std::string& bytes) {
    // True means that stdout took the bytes, which may still sit in its buffer. A caller that must
    // know they went out has to check fflush as well.
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
}

int PrintPaths(const std::vector<QString>& paths, const char* command) {
    std::string written;
    for (const QString& path : paths)
        written += path.toStdString() + "\n";
    // All paths go out in one write, and the flush is checked too, because a full disk or a closed
    // pipe may show only then.
    if (!WriteStdout(written) || std::fflush(stdout) != 0) {
        Complain(QString::fromLatin1(command) + QStringLiteral(": cannot write standard output"));
        return kExitFailure;
    }
    return kExitOk;
}

QString QuizSizeWarning(const QString& path, std::uint64_t bytes, const char* command) {
    const auto megabytes = [](std::uint64_t n) {
        // Here a megabyte is 1024 × 1024 bytes, shown with one decimal: 1572864 bytes give "1.5".
        return QString::number(static_cast<double>(n) / (1024.0 * 1024.0), 'f', 1);
    };
    return QStringLiteral("%1: warning: %2 is %3 MB, more than the %4 MB a Moodle site usually "
                          "accepts for one upload; it is written all the same")
        .arg(QString::fromLatin1(command), path, megabytes(bytes),
             QString::number(kMoodleUploadLimit / (1024 * 1024)));
}

bool StdoutSink::write(const char* data, std::size_t size) {
    return std::fwrite(data, 1, size, stdout) == size;
}

int ReportWritten(const FormatInfo& format, const Written& written, const char* command) {
    switch (written.outcome) {
    // A failed stream leaves the switch for the message at the end, which a failed flush below
    // shares.
    case Written::Outcome::StreamFailed:
        break;
    case Written::Outcome::FileFailed:
        Complain(QString::fromLatin1(command) + QStringLiteral(": ") +
                 EnglishMessage(written.error));
        return kExitFailure;
    case Written::Outcome::Done:
        if (!format.writesFiles) {
            // The last bytes go out with the flush.
            if (std::fflush(stdout) == 0)
                return kExitOk;
            break;
        }
        const int status = PrintPaths(written.paths, command);
        // The size warning follows only when the paths were printed, and it leaves the status at
        // kExitOk. It names the first path, so a writer that sets quizBytes must put the quiz file
        // first.
        if (status == kExitOk && written.quizBytes > kMoodleUploadLimit)
            Complain(QuizSizeWarning(written.paths.front(), written.quizBytes, command));
        return status;
    }
    Complain(QString::fromLatin1(command) + QStringLiteral(": cannot write standard output"));
    return kExitFailure;
}

Progress TerminalProgress(const char* command) {
    if (!isatty(STDERR_FILENO))
        return {};
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    // The lambda is not mutable and may be copied, so the clock and the flag sit behind shared
    // pointers: each copy sees the same state. `command` is kept as a bare pointer and must
    // outlive the returned Progress.
    return [started, command, shown = std::make_shared<bool>(false)](int done, int total) {
        // Work that ends within half a second prints nothing. Once a line has been shown, each
        // later call rewrites it in place through "\r", up to the last document, which ends the
        // line.
        if (started->elapsed() < 500 && !*shown)
            return true;
        *shown = true;
        std::fprintf(stderr, "\r%s: %d of %d documents laid out", command, done, total);
        if (done == total)
            std::fputc('\n', stderr);
        std::fflush(stderr);
        return true;
    };
}

void PrepareGui() {
    // Qt reads this variable while the application object is being made, so setting it later would
    // have no effect. A value the user has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Call this once per process: a second call would store the filter as its own previous
    // handler, and passing on a message would then never end.
    previousHandler = qInstallMessageHandler(QuietAboutRuntimeFolder);
}

} // namespace vx::cli
