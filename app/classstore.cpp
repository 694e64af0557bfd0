/*
 * Keeps one text file per class in a folder, with the class list as typed and the set of versions
 * last written. ClassRecordText and ClassRecordOfText convert a record to "key=value" lines and
 * back; ClassStore adds the files around them, with save preparing the folder before it writes and
 * load setting aside a file it cannot accept. ClassKey and ClassFileName tie a class to its file,
 * and both load and findCopy check the class named inside against it. With an empty folder_ the
 * store is off: load gives an empty record, findCopy finds nothing, and save and forget succeed
 * without touching the disk.
 */
#include "app/classstore.h"

#include "app/formstorage.h"
#include "app/testcomposition.h"
#include "output/fd.h"
#include "output/savefile.h"
#include "output/utf8.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace {

// Compared whole with the first line of a file, so changing it makes the files already written
// unreadable to ClassRecordOfText.
constexpr char kFirstLine[] = "Vexalor classe 1";
constexpr char kNoClass[] = "sans classe";
constexpr char kExtension[] = ".classe";
// Far more than a class list and a set of kVersionsRange.max copies take;
// a file beyond this is no record of ours.
constexpr qint64 kMaxFileSize = 1024 * 1024;
// Lines of the class list as typed: a few dozen pupils and blank lines.
constexpr int kMaxListLines = 1000;
// A list pasted far longer than any class is not kept.
constexpr qsizetype kMaxKeptList = 64 * 1024;
// Counted on the percent-encoded name, before the extension: with the 7 characters of ".classe" a
// file name has at most 207.
constexpr qsizetype kMaxFileName = 200;

// The keys of a record's lines, one per kind of fact.
enum class Key { Class, List, Title, Date, Duration, Calculator, Scale, Large, Section, Copy };
struct KeyName {
    Key key;
    const char* name;
};
// These names are what the files contain: renaming one makes existing records unreadable. KeyOf
// and NameOf both search this table, so a new Key needs its row here.
constexpr KeyName kKeys[] = {
    {Key::Class, "classe"}, {Key::List, "liste"},     {Key::Title, "titre"},
    {Key::Date, "date"},    {Key::Duration, "durée"}, {Key::Calculator, "calculatrice"},
    {Key::Scale, "sur"},    {Key::Large, "gros"},     {Key::Section, "exercice"},
    {Key::Copy, "copie"},
};

// An unknown name is not skipped: ReadLine then fails and the whole record is refused.
std::optional<Key> KeyOf(const QByteArray& name) {
    for (const KeyName& k : kKeys) {
        if (name == k.name)
            return k.key;
    }
    return std::nullopt;
}

// The empty name is reached only by a Key without a row in kKeys; its line would start with "="
// and be refused on reading.
const char* NameOf(Key key) {
    for (const KeyName& k : kKeys) {
        if (k.key == key)
            return k.name;
    }
    return "";
}

// A record is cut into lines at each newline, so a value must not contain a raw one. Backslashes
// are doubled so that a typed backslash followed by "n" is not read back as a newline. Working
// byte by byte is sound in UTF-8, where the bytes of a multi-byte character never equal these
// ASCII ones.
QByteArray Escaped(const QByteArray& value) {
    QByteArray out;
    out.reserve(value.size());
    for (const char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// Undoes Escaped. A backslash at the very end, or before any character but a backslash, "n" or
// "r", cannot come from Escaped and gives nullopt.
std::optional<QByteArray> Unescaped(const QByteArray& value) {
    QByteArray out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out += value[i];
            continue;
        }
        // Steps onto the character after the backslash, so the loop's own increment then passes
        // both.
        if (++i == value.size())
            return std::nullopt;
        switch (value[i]) {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

QByteArray YesNo(bool on) {
    return on ? "oui" : "non";
}

std::optional<bool> YesNoOf(const QByteArray& text) {
    if (text == "oui")
        return true;
    if (text == "non")
        return false;
    return std::nullopt;
}

// Accepts only the spelling QByteArray::number() would write: "5" passes, while "05" and "+5"
// convert to 5 but differ from the text and are refused.
std::optional<int> WholeIn(const QByteArray& text, int min, int max) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < min || value > max || QByteArray::number(value) != text)
        return std::nullopt;
    return value;
}

// The name goes last because it is free text and may contain ";". A large copy at 75 % for MARTIN
// Léa ends in ";1;75;MARTIN Léa".
QByteArray CopyText(const WrittenCopy& copy) {
    return QByteArray::fromStdString(copy.ref) + ';' + (copy.adaptation.large ? "1" : "0") + ';' +
           QByteArray::number(copy.adaptation.percent) + ';' + QByteArray::fromStdString(copy.name);
}

std::optional<WrittenCopy> CopyOfText(const QByteArray& text) {
    const QList<QByteArray> fields = text.split(';');
    if (fields.size() < 4)
        return std::nullopt;
    WrittenCopy copy;
    const std::optional<ParsedTestReference> parsed = ParseTestReference(fields[0].toStdString());
    const std::optional<int> large = WholeIn(fields[1], 0, 1);
    const std::optional<int> percent =
        WholeIn(fields[2], kAdaptedPercentRange.min, kAdaptedPercentRange.max);
    // Taken by position rather than from fields[3], so a name containing ";" stays whole. With
    // first fields of 5, 1 and 2 bytes plus their three separators, the name starts at byte 11.
    const QByteArray name = text.mid(fields[0].size() + fields[1].size() + fields[2].size() + 3);
    // The reference must be spelled exactly as ParseTestReference gives it back, since findCopy
    // compares references as plain strings. The name's length is counted in UTF-16 units of the
    // converted text, not in bytes.
    if (!parsed || parsed->ref != fields[0].toStdString() || !large || !percent ||
        FromUtf8(name.toStdString()).size() > kMaxNameLength)
        return std::nullopt;
    copy.ref = parsed->ref;
    copy.adaptation.large = *large == 1;
    copy.adaptation.percent = *percent;
    copy.name = name.toStdString();
    return copy;
}

// Reads one "key=value" line into the record; false when it is not one.
bool ReadLine(const QByteArray& line, ClassRecord* record, QStringList* list) {
    // Only the first "=" separates, so a value may contain others.
    const qsizetype eq = line.indexOf('=');
    const std::optional<Key> key = eq < 0 ? std::nullopt : KeyOf(line.left(eq));
    const std::optional<QByteArray> value = eq < 0 ? std::nullopt : Unescaped(line.mid(eq + 1));
    if (!key || !value)
        return false;
    TestHeader& header = record->set.texts.header;
    const std::string text = value->toStdString();
    // Lines of the list, sections and copies add up in file order; for the other keys a repeated
    // line replaces the earlier value.
    switch (*key) {
    case Key::Class:
        record->className = text;
        return true;
    case Key::List:
        *list << FromUtf8(text);
        // Tested after the line is added: exactly kMaxListLines lines pass, and one more refuses
        // the whole record rather than shortening the list.
        return list->size() <= kMaxListLines;
    case Key::Title:
        header.title = text;
        return true;
    case Key::Date:
        header.date = text;
        return true;
    case Key::Duration:
        header.duration = text;
        return true;
    case Key::Calculator:
    case Key::Large: {
        const std::optional<bool> on = YesNoOf(*value);
        // The conditional yields the field itself, not its value, so one assignment serves both
        // keys. Text other than "oui" or "non" leaves the field alone and fails the line.
        if (on)
            (*key == Key::Large ? record->set.large : header.calculator) = *on;
        return on.has_value();
    }
    case Key::Scale: {
        // The lower bound is 0, not kScaleRange.min, so a scale of 0 can be read back.
        const std::optional<int> scale = WholeIn(*value, 0, kScaleRange.max);
        header.scale = scale.value_or(0);
        return scale.has_value();
    }
    case Key::Section: {
        const std::optional<TestSection> section = SectionOfText(FromUtf8(text));
        if (section)
            record->set.texts.sections.push_back(*section);
        return section && record->set.texts.sections.size() <= kMaxSections;
    }
    case Key::Copy: {
        const std::optional<WrittenCopy> copy = CopyOfText(*value);
        if (copy)
            record->set.copies.push_back(*copy);
        return copy && record->set.copies.size() <= static_cast<std::size_t>(kVersionsRange.max);
    }
    }
    return false;
}

// Every copy is a version of the set's sections.
bool CopiesFitSections(const WrittenSet& set) {
    // Each reference is parsed again for the sections it carries, which are compared with those
    // read from the section lines, so one foreign copy is enough to refuse the set.
    for (const WrittenCopy& copy : set.copies) {
        const std::optional<ParsedTestReference> parsed = ParseTestReference(copy.ref);
        if (!parsed || !SameSections(parsed->sections, set.texts.sections))
            return false;
    }
    return true;
}

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

// Surrounding spaces do not count, so " 4B " and "4B" are one class, but case does. Blank names
// share the key kNoClass.
std::string ClassKey(const std::string& className) {
    const QString trimmed = FromUtf8(className).trimmed();
    return trimmed.isEmpty() ? std::string(kNoClass) : Utf8(trimmed);
}

// Percent-encoding leaves only ASCII letters, digits, "-", "_" and "%", so a class name cannot add
// a path separator: "4e B" becomes "4e%20B.classe".
QString ClassFileName(const std::string& className) {
    const QByteArray key = QByteArray::fromStdString(ClassKey(className));
    // "." and "~" too: no name is "." or "..", and "~" stays for the digest.
    const auto encoded = [](const QString& text) {
        return text.toUtf8().toPercentEncoding({}, ".~");
    };
    QByteArray name = encoded(QString::fromUtf8(key));
    if (name.size() > kMaxFileName) {
        // Whole characters of the name, then a digest of all of it.
        QString head;
        // Goes by code point so that no character is split between its surrogates or its encoded
        // bytes. The head stops at 160 encoded characters; with "~" and 32 hex digits the name is
        // at most 193, under kMaxFileName.
        for (const char32_t c : QString::fromUtf8(key).toUcs4()) {
            const QString next = head + QString::fromUcs4(&c, 1);
            if (encoded(next).size() > kMaxFileName - 40)
                break;
            head = next;
        }
        // The digest covers the full key, so long names that share their beginning still get
        // different files.
        name = encoded(head) + '~' +
               QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
    }
    return QString::fromLatin1(name) + QLatin1String(kExtension);
}

QByteArray ClassRecordText(const ClassRecord& record) {
    QByteArray out = QByteArray(kFirstLine) + '\n';
    const auto line = [&out](Key key, const QByteArray& value) {
        out += QByteArray(NameOf(key)) + '=' + Escaped(value) + '\n';
    };
    line(Key::Class, QByteArray::fromStdString(record.className));
    const QStringList list = record.list.split(QLatin1Char('\n'));
    // A list over either limit is left out while the set is still written. Writing more than
    // kMaxListLines lines would make ReadLine refuse the whole file at the next load.
    if (!record.list.trimmed().isEmpty() && record.list.size() <= kMaxKeptList &&
        list.size() <= kMaxListLines) {
        for (const QString& l : list)
            line(Key::List, l.toUtf8());
    }
    const WrittenSet& set = record.set;
    // Title, sections and the rest describe the copies; without copies ClassRecordOfText would
    // drop them anyway.
    if (!set.copies.empty()) {
        const TestHeader& header = set.texts.header;
        line(Key::Title, QByteArray::fromStdString(header.title));
        line(Key::Date, QByteArray::fromStdString(header.date));
        line(Key::Duration, QByteArray::fromStdString(header.duration));
        line(Key::Calculator, YesNo(header.calculator));
        line(Key::Scale, QByteArray::number(header.scale));
        line(Key::Large, YesNo(set.large));
        for (const TestSection& section : set.texts.sections)
            line(Key::Section, SectionText(section).toUtf8());
        for (const WrittenCopy& copy : set.copies)
            line(Key::Copy, CopyText(copy));
    }
    return out;
}

std::optional<ClassRecord> ClassRecordOfText(const QByteArray& text, QString* why) {
    const auto refuse = [why](const QString& reason) -> std::optional<ClassRecord> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    if (text.size() > kMaxFileSize)
        return refuse(QStringLiteral("il est bien trop grand pour une classe"));
    // Invalid bytes become replacement characters in the QString, so encoding it again no longer
    // gives the same bytes.
    if (text.contains('\0') || QString::fromUtf8(text).toUtf8() != text)
        return refuse(QStringLiteral("ce n'est pas du texte UTF-8"));
    QList<QByteArray> lines = text.split('\n');
    // The text ends with a newline, which leaves one empty piece after the split. Only that one is
    // removed; any other blank line has no "=" and is refused.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty() || lines.first() != kFirstLine)
        return refuse(
            QStringLiteral("sa première ligne n'est pas « %1 »").arg(QLatin1String(kFirstLine)));
    ClassRecord record;
    // ReadLine appends sections, so whatever a default plan starts with has to go first.
    record.set.texts.sections.clear();
    QStringList list;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!ReadLine(lines[i], &record, &list))
            return refuse(QStringLiteral("la ligne %1 n'est pas lisible").arg(i + 1));
    }
    WrittenSet& set = record.set;
    if (!set.copies.empty() && (set.texts.sections.empty() || !CopiesFitSections(set)))
        return refuse(QStringLiteral("ses codes ne sont pas ceux de ses exercices"));
    // Without copies the header and sections read so far are discarded. This has to precede the
    // assignment of header.className below, which would otherwise be wiped.
    if (set.copies.empty())
        set = WrittenSet{};
    record.list = list.join(QLatin1Char('\n'));
    set.texts.header.className = record.className;
    return record;
}

// Names are compared position by position, so the same pupils in another order do not fit. A set
// without copies never fits, even for an empty list of names.
bool SetFits(const WrittenSet& set, const std::vector<TestSection>& sections,
             const std::vector<std::string>& names) {
    if (set.copies.empty() || set.copies.size() != names.size() ||
        !SameSections(set.texts.sections, sections))
        return false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (set.copies[i].name != names[i])
            return false;
    }
    return true;
}

ClassStore::ClassStore(QString folder) : folder_(std::move(folder)) {}

// Gives an empty path when the platform has no data location, which turns the store off. The
// folder itself is made by makeFolder, at the first save.
QString ClassStore::UserFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return data.isEmpty() ? QString() : QDir(data).filePath(QStringLiteral("classes"));
}

QString ClassStore::pathOf(const std::string& className) const {
    return QDir(folder_).filePath(ClassFileName(className));
}

// A class without a file is no failure: the record comes back empty but for its trimmed name, and
// *error is left untouched. Callers can therefore tell a new class from an unreadable one by the
// error text.
ClassRecord ClassStore::load(const std::string& className, QString* error) const {
    ClassRecord empty;
    empty.className = FromUtf8(className).trimmed().toStdString();
    if (folder_.isEmpty())
        return empty;
    const QString path = pathOf(className);
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one; the second test lets such a link go
    // on to be set aside.
    if (!info.exists() && !info.isSymLink())
        return empty;
    const auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return empty;
    };
    QFile file(path);
    QString why;
    std::optional<ClassRecord> record;
    // A file that cannot be opened is reported and left in place, since that says nothing of its
    // content. The others go on to be set aside. Reading one byte past the limit lets
    // ClassRecordOfText refuse a file that grew after its size was checked.
    if (!info.isFile() || info.size() > kMaxFileSize)
        why = QStringLiteral("ce n'est pas un fichier de classe");
    else if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Impossible de lire le fichier %1\nRaison : %2.")
                        .arg(Shown(path), file.errorString()));
    else
        record = ClassRecordOfText(file.read(kMaxFileSize + 1), &why);
    // Compared by key, so a difference in surrounding spaces is accepted. On a mismatch the record
    // is not returned and the file is set aside like an unreadable one.
    if (record && ClassKey(record->className) != ClassKey(className))
        why = QStringLiteral("il est celui d'une autre classe");
    else if (record)
        return *record;
    // Set aside, never lost, and never read again in its place.
    const QString aside = FormStorage::SetAsideName(path);
    // QFile::rename() does not overwrite an existing file. Once it succeeds the class's own path
    // is free, and the next save starts a new file there.
    const bool setAside = QFile::rename(path, aside);
    return fail(QStringLiteral("Le fichier %1 de la classe « %2 » n'a pas pu être lu : %3. ")
                    .arg(Shown(path), FromUtf8(ClassKey(className)), why) +
                (setAside ? QStringLiteral("Il a été mis de côté sous le nom %1 ; la liste et les "
                                           "versions de cette classe repartent de zéro.")
                                .arg(QFileInfo(aside).fileName())
                          : QStringLiteral("Il n'a pas pu être mis de côté.")));
}

bool ClassStore::makeFolder(QString* error) const {
    const auto fail = [&](int code) {
        if (error)
            *error = FrenchMessage(
                {QFileInfo(folder_).absoluteFilePath(), FileError::Step::Folder, code});
        return false;
    };
    FileError parentError;
    if (!CheckFolder(QFileInfo(folder_).absolutePath(), true, &parentError)) {
        if (error)
            *error = FrenchMessage(parentError);
        return false;
    }
    const QByteArray path = QFile::encodeName(QFileInfo(folder_).absoluteFilePath());
    // A folder already there is no error at this point; what stands at the path is examined below.
    // The mode gives access to the owner alone.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return fail(errno);
    // An older folder, or one made under another umask, is made the user's
    // alone; one that is not the user's is not written into.
    const Fd folder(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    // The open fails on a link or on anything but a directory. Owner and mode are then read and
    // changed through the descriptor, so they concern the very directory opened, even if the path
    // is replaced meanwhile.
    if (!folder || ::fstat(folder.get(), &st) != 0)
        return fail(errno);
    // No system call failed here, so a code is supplied for the message.
    if (st.st_uid != ::geteuid())
        return fail(EACCES);
    // The mask keeps the rights of group and others: 0755 leaves 055 and is changed to 0700, while
    // 0700 leaves 0 and needs nothing.
    if ((st.st_mode & 077) != 0 && ::fchmod(folder.get(), 0700) != 0)
        return fail(errno);
    return true;
}

bool ClassStore::save(const ClassRecord& record, QString* error) const {
    // Saving an empty record deletes the class's file and the copies set aside, rather than
    // writing a file with only a name.
    if (record.Empty())
        return forget(record.className, error);
    if (folder_.isEmpty())
        return true;
    if (!makeFolder(error))
        return false;
    FileError fileError;
    if (!WritePersonalFileAtomically(pathOf(record.className), ClassRecordText(record),
                                     &fileError)) {
        if (error)
            *error = FrenchMessage(fileError);
        return false;
    }
    return true;
}

bool ClassStore::forget(const std::string& className, QString* error) const {
    if (folder_.isEmpty())
        return true;
    // The name serves as a wildcard pattern below; percent-encoding has removed any "*", "?" or
    // "[" of the class name, so only this class's files match.
    const QFileInfo info(pathOf(className));
    // The record and any copy of it set aside: the names go with them.
    QStringList names = QDir(folder_).entryList({info.fileName() + QStringLiteral(".bad*")},
                                                QDir::Files | QDir::System | QDir::Hidden);
    // The record's own file does not match the pattern, so it is added, and first: it is the first
    // to go.
    names.prepend(info.fileName());
    for (const QString& name : names) {
        const QByteArray path = QFile::encodeName(QDir(folder_).filePath(name));
        // A file already gone counts as deleted, so forgetting a class never kept succeeds. Any
        // other failure stops the loop, and files deleted before it stay deleted.
        if (::unlink(path.constData()) != 0 && errno != ENOENT) {
            if (error)
                *error = QStringLiteral("Impossible de supprimer le fichier %1\nRaison : %2.")
                             .arg(Shown(QDir(folder_).filePath(name)), FrenchReason(errno));
            return false;
        }
    }
    return true;
}

std::optional<FoundCopy> ClassStore::findCopy(const std::string& ref,
                                              const std::string& firstClass) const {
    if (folder_.isEmpty())
        return std::nullopt;
    const auto in = [&ref](const ClassRecord& record) -> std::optional<FoundCopy> {
        for (const WrittenCopy& copy : record.set.copies) {
            if (copy.ref == ref)
                return FoundCopy{copy, record.set, record.className};
        }
        return std::nullopt;
    };
    // The given class is searched first and wins if several classes hold the same reference. It
    // goes through load, so its file may be set aside if unreadable, with no error text passed on.
    if (std::optional<FoundCopy> found = in(load(firstClass)))
        return found;
    const QString first = ClassFileName(firstClass);
    // The other classes follow in order of file name, and the first match ends the search.
    for (const QString& name : QDir(folder_).entryList(
             {QStringLiteral("*") + QLatin1String(kExtension)}, QDir::Files, QDir::Name)) {
        if (name == first)
            continue;
        // Only read here: a file refused is left to its own class's load.
        QFile file(QDir(folder_).filePath(name));
        if (file.size() > kMaxFileSize || !file.open(QIODevice::ReadOnly))
            continue;
        const std::optional<ClassRecord> record = ClassRecordOfText(file.readAll());
        // A record counts only under the file name its own class gives, so a file copied or
        // renamed by hand is passed over.
        if (!record || ClassFileName(record->className) != name)
            continue;
        if (std::optional<FoundCopy> found = in(*record))
            return found;
    }
    return std::nullopt;
}

} // namespace vx
