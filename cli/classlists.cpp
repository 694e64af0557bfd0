/*
 * Turns class-list options and a class-list file into the names the tests carry, or into one
 * sentence saying why it cannot. ClassListOptionsOf checks the words typed against the tables of
 * name orders and encodings, the same tables that the options' descriptions are spelled from.
 * ReadNames reads the file with those options, asks first whether the file could be read and then
 * whether its content is a list, and throws UsageError on the first fault found. Namesakes are no
 * fault: they bring a warning, and the names are returned.
 */
#include "cli/classlists.h"

#include "cli/common.h"
#include "output/classlistfile.h"

#include <optional>

namespace vx::cli {

namespace {

// Why the file gives no class list, or nothing.
std::optional<QString> FileFault(const ClassListFile& file, const QString& path) {
    switch (file.fault) {
    case ClassListFileFault::None:
        return std::nullopt;
    case ClassListFileFault::Unreadable:
        // Both texts go in with one arg call, so a "%2" within the path stays as typed instead of
        // being taken for a place marker.
        return QStringLiteral("cannot read '%1': %2").arg(path, EnglishReason(file.error));
    case ClassListFileFault::Folder:
        return QStringLiteral("'%1' is a folder, not a class list").arg(path);
    case ClassListFileFault::NotRegular:
        return QStringLiteral("'%1' is not a regular file (a device, a pipe, a socket): not a "
                              "class list")
            .arg(path);
    case ClassListFileFault::TooLarge:
        return QStringLiteral("'%1' is too large for a class list (at most %2 names)")
            .arg(path)
            .arg(kMaxNames);
    }
    // Each case above returns, so this sentence answers for a fault value that the switch does not
    // name.
    return QStringLiteral("'%1' is not a class list").arg(path);
}

// Why the list read from the file is no class list, or nothing.
std::optional<QString> ListFault(const ClassList& list, const QString& path) {
    // ReadNames asks this after FileFault has found nothing, so the sentences here can take for
    // granted that the file itself was read.
    switch (list.fault) {
    case ClassListFault::None:
        return std::nullopt;
    case ClassListFault::NotText:
        return QStringLiteral("'%1' is not a UTF-8 (or Windows-1252) class list: line %2 holds "
                              "bytes that are not text")
            .arg(path)
            .arg(list.line);
    case ClassListFault::Empty:
        return QStringLiteral("'%1' holds no name").arg(path);
    case ClassListFault::TooMany:
        return QStringLiteral("'%1' holds more than %2 names").arg(path).arg(kMaxNames);
    case ClassListFault::TooLong:
        return QStringLiteral("line %1 of '%2' is longer than %3 characters: not a pupil's name")
            .arg(list.line)
            .arg(path)
            .arg(kMaxNameLength);
    }
    return QStringLiteral("'%1' is not a class list").arg(path);
}

// How the command line spells each choice of a table.
template <typename Names> QStringList Spellings(const Names& names) {
    QStringList spellings;
    // Works for any table whose entries have an `option` text. The options' descriptions and the
    // message of ChoiceOf both come from here, so an entry added to a table shows up in both.
    for (const auto& name : names)
        spellings << FromView(name.option);
    return spellings;
}

// The choice of the table spelled `value`. Throws UsageError.
template <typename Names>
auto ChoiceOf(const Names& names, const QString& option, const QString& value) {
    // The match is exact, letter case included. The whole entry is returned as a copy, and the
    // caller picks the field it needs, `order` or `encoding`.
    for (const auto& name : names) {
        if (value == FromView(name.option))
            return name;
    }
    throw UsageError{
        QStringLiteral("--%1: expected %2, got '%3'").arg(option, JoinOr(Spellings(names)), value)};
}

} // namespace

QList<QCommandLineOption> ClassListOptionsFor() {
    // The third argument is the name of a value, which is what makes each option expect one;
    // without it the parser would treat the option as a bare flag.
    return {
        QCommandLineOption(QStringLiteral("name-order"), QStringLiteral("name-order"),
                           Spellings(NameOrderNames()).join(QLatin1Char('|'))),
        QCommandLineOption(QStringLiteral("encoding"), QStringLiteral("encoding"),
                           Spellings(ListEncodingNames()).join(QLatin1Char('|'))),
    };
}

QString ClassListOptionsHelp() {
    return OptionHelp(QStringLiteral("--name-order HOW"),
                      QStringLiteral("how a list with the family name and the first name in\n"
                                     "columns of their own joins them: last-first, \"BENALI\n"
                                     "Adam\" as Pronote writes it (the default), or\n"
                                     "first-last, \"Adam BENALI\"")) +
           OptionHelp(QStringLiteral("--encoding CODE"),
                      QStringLiteral("the code of the list: auto, UTF-8 or Windows-1252 as\n"
                                     "its bytes show (the default), utf-8 or windows-1252"));
}

ClassListOptions ClassListOptionsOf(const QCommandLineParser& parser) {
    // An option that was not given leaves its field as ClassListOptions sets it, so the defaults
    // live in that type and not here.
    ClassListOptions options;
    const QString order = QStringLiteral("name-order");
    if (parser.isSet(order))
        options.order = ChoiceOf(NameOrderNames(), order, parser.value(order)).order;
    const QString encoding = QStringLiteral("encoding");
    if (parser.isSet(encoding))
        options.encoding = ChoiceOf(ListEncodingNames(), encoding, parser.value(encoding)).encoding;
    return options;
}

std::vector<std::string> ReadNames(const QString& path, const ClassListOptions& options,
                                   const char* command) {
    const ClassListFile file = ReadClassListFile(path, options);
    // The file comes before the list: the state of the list is looked at only when the file has no
    // fault of its own.
    std::optional<QString> fault = FileFault(file, path);
    if (!fault)
        fault = ListFault(file.list, path);
    if (fault)
        throw UsageError{*fault};
    // The warning goes to standard error and changes neither the names returned nor the course of
    // the run.
    if (!file.list.duplicates.empty()) {
        QStringList told;
        for (const std::string& name : file.list.duplicates)
            told << QString::fromStdString(name);
        // The count goes in before the path and the names, and these two together, so that a "%3"
        // or "%4" inside them is not filled in.
        Complain(QStringLiteral("%1: warning: %2 pupils of '%3' share a name with another, told "
                                "apart on their copies as %4")
                     .arg(QLatin1String(command))
                     .arg(told.size())
                     .arg(path, told.join(QStringLiteral(", "))));
    }
    return file.list.names;
}

} // namespace vx::cli
