#include "app/inistore.h"

#include "output/savefile.h"
#include "toolkit/text.h"

#include <QFile>
#include <QFileInfo>

#include <string_view>

namespace vx {
namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";

// Blanks, tabs, and a carriage return that is not part of a line end (a
// file cut after one, or edited on another system): once a line follows,
// that return becomes half of the line end, so it cannot be part of a value.
bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r';
}

// Only those: the profile services leave other characters alone.
QStringView TrimBlanks(QStringView s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

bool SameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool HasLineBreakOrNul(QStringView s) {
    for (QChar c : s)
        if (c == u'\r' || c == u'\n' || c == QChar(0))
            return true;
    return false;
}

// The first `max` characters (code points) of s: a surrogate pair is never split.
QStringView FirstChars(QStringView s, qsizetype max) {
    qsizetype i = 0;
    for (qsizetype n = 0; i < s.size() && n < max; ++n)
        i += (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ? 2 : 1;
    return s.first(i);
}

QString FullPath(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

QString WriteError(const QString& path) {
    return QStringLiteral("Impossible d'écrire dans %1").arg(FullPath(path));
}

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

IniFile IniFile::Load(const QString& path, QString* error) {
    IniFile ini(path);
    const QFileInfo info(path);
    if (!info.exists())
        return ini;

    const auto refuse = [&](const QString& message, ReadFailure failure = ReadFailure::Unreadable) {
        ini.readFailure_ = failure;
        if (error)
            *error = message;
        return ini;
    };
    const QString full = info.absoluteFilePath();
    // Checked before opening: a pipe or a device would block or never end.
    if (!info.isFile())
        return refuse(QStringLiteral("%1 n'est pas un fichier").arg(full));
    if (info.size() > kMaxFileBytes)
        return refuse(QStringLiteral("Le fichier %1 est trop grand pour un fichier de paramètres "
                                     "(%2 octets)")
                          .arg(full)
                          .arg(info.size()),
                      ReadFailure::NotSettings);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(
            QStringLiteral("Impossible de lire le fichier %1 : %2").arg(full, file.errorString()));
    // One byte more than allowed, should the file have grown since it was measured.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    const bool readError = file.error() != QFileDevice::NoError;
    const QString readErrorText = file.errorString();
    file.close();
    if (readError)
        return refuse(
            QStringLiteral("Impossible de lire le fichier %1 : %2").arg(full, readErrorText));
    if (bytes.size() > kMaxFileBytes)
        return refuse(
            QStringLiteral("Le fichier %1 est trop grand pour un fichier de paramètres").arg(full),
            ReadFailure::NotSettings);
    if (bytes.contains('\0'))
        return refuse(QStringLiteral("Le fichier %1 n'est pas un fichier texte").arg(full),
                      ReadFailure::NotSettings);

    IniFile parsed = Parse(bytes);
    parsed.path_ = ini.path_;
    return parsed;
}

IniFile IniFile::Parse(const QByteArray& bytes) {
    IniFile ini;
    std::string_view raw(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (raw.starts_with(kBom)) {
        ini.bom_ = true;
        raw.remove_prefix(3);
    }
    // A file written by the Windows program is in Windows-1252, which is
    // rarely valid UTF-8 once it holds an accented letter.
    const QString text = FirstInvalidUtf8(raw)
                             ? QString::fromStdString(Cp1252ToUtf8(raw))
                             : QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));

    bool endSeen = false;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype nl = text.indexOf(u'\n', start);
        if (nl < 0) {
            // A last line cut after its carriage return still has that
            // return as its line end, not as part of its value.
            QString last = text.sliced(start);
            QString end;
            if (last.endsWith(u'\r')) {
                last.chop(1);
                end = QStringLiteral("\r");
            }
            ini.lines_.push_back(ParseLine(std::move(last), std::move(end)));
            break;
        }
        const bool crlf = nl > start && text[nl - 1] == u'\r';
        QString end = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
        if (!endSeen) {
            ini.lineEnd_ = end;
            endSeen = true;
        }
        ini.lines_.push_back(
            ParseLine(text.sliced(start, nl - start - (crlf ? 1 : 0)), std::move(end)));
        start = nl + 1;
    }
    return ini;
}

IniFile::Line IniFile::ParseLine(QString text, QString end) {
    Line line;
    line.text = std::move(text);
    line.end = std::move(end);
    const QStringView t = TrimBlanks(line.text);
    if (t.startsWith(u'[')) {
        const qsizetype close = t.lastIndexOf(u']');
        if (close > 0) {
            line.kind = Kind::Section;
            line.name = TrimBlanks(t.sliced(1, close - 1)).toString();
            return line;
        }
    }
    if (t.startsWith(u';'))
        return line;
    line.eq = line.text.indexOf(u'=');
    if (line.eq >= 0) {
        line.kind = Kind::Key;
        line.name = TrimBlanks(QStringView(line.text).first(line.eq)).toString();
    }
    return line;
}

qsizetype IniFile::findSection(QStringView section, qsizetype* end) const {
    section = TrimBlanks(section);
    const auto count = static_cast<qsizetype>(lines_.size());
    for (qsizetype i = 0; i < count; ++i) {
        const Line& l = lines_[static_cast<std::size_t>(i)];
        if (l.kind != Kind::Section || !SameName(l.name, section))
            continue;
        qsizetype j = i + 1;
        while (j < count && lines_[static_cast<std::size_t>(j)].kind != Kind::Section)
            ++j;
        *end = j;
        return i;
    }
    return -1;
}

qsizetype IniFile::findKey(QStringView section, QStringView key) const {
    qsizetype end = 0;
    const qsizetype begin = findSection(section, &end);
    if (begin < 0)
        return -1;
    key = TrimBlanks(key);
    for (qsizetype i = begin + 1; i < end; ++i) {
        const Line& l = lines_[static_cast<std::size_t>(i)];
        if (l.kind == Kind::Key && SameName(l.name, key))
            return i;
    }
    return -1;
}

QString IniFile::ValueOf(const Line& l) {
    QStringView v = TrimBlanks(QStringView(l.text).sliced(l.eq + 1));
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.sliced(1, v.size() - 2);
    return FirstChars(v, kMaxValueChars).toString();
}

QString IniFile::value(QStringView section, QStringView key, const QString& defaultValue) const {
    const qsizetype i = findKey(section, key);
    if (i < 0)
        return defaultValue;
    return ValueOf(lines_[static_cast<std::size_t>(i)]);
}

QHash<QString, QString> IniFile::values(QStringView section) const {
    QHash<QString, QString> result;
    qsizetype end = 0;
    const qsizetype begin = findSection(section, &end);
    if (begin < 0)
        return result;
    for (qsizetype i = begin + 1; i < end; ++i) {
        const Line& l = lines_[static_cast<std::size_t>(i)];
        if (l.kind != Kind::Key)
            continue;
        const QString name = l.name.toLower();
        if (!result.contains(name))
            result.insert(name, ValueOf(l));
    }
    return result;
}

bool IniFile::contains(QStringView section, QStringView key) const {
    return findKey(section, key) >= 0;
}

void IniFile::insertLine(qsizetype at, QString text) {
    // Only the last line can lack a line end (or have half of one); it needs
    // a whole one once a line follows.
    if (at > 0 && at == static_cast<qsizetype>(lines_.size()) &&
        (lines_.back().end.isEmpty() || lines_.back().end == QLatin1String("\r")))
        lines_.back().end = lineEnd_;
    lines_.insert(lines_.begin() + at, ParseLine(std::move(text), lineEnd_));
}

bool IniFile::WritableNames(QStringView section, QStringView key) {
    return !(key.isEmpty() || key.contains(u'=') || key.startsWith(u';') || key.startsWith(u'[') ||
             HasLineBreakOrNul(key) || section.contains(u']') || HasLineBreakOrNul(section));
}

QString IniFile::Encoded(QStringView value) {
    QString written = value.toString();
    if (HasLineBreakOrNul(written)) {
        written.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        written.replace(u'\r', u' ').replace(u'\n', u' ').replace(QChar(0), u' ');
    }
    // The reader strips one pair of matching quotes, so a value that has such
    // a pair of its own gets one more to keep it. Blanks are looked past: the
    // reader trims them before it looks for quotes.
    const QStringView core = TrimBlanks(written);
    if (core.size() >= 2 && (core.front() == u'"' || core.front() == u'\'') &&
        core.back() == core.front())
        written = u'"' + written + u'"';
    return written;
}

bool IniFile::setValue(QStringView section, QStringView key, QStringView value) {
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    if (!WritableNames(section, key))
        return false;
    const QString written = Encoded(value);

    const qsizetype i = findKey(section, key);
    if (i >= 0) {
        Line& l = lines_[static_cast<std::size_t>(i)];
        // Keep the key as it is spelled and spaced, and the blanks after "=".
        qsizetype at = l.eq + 1;
        while (at < l.text.size() && IsBlank(l.text[at]))
            ++at;
        l.text = l.text.first(at) + written;
        return true;
    }

    const QString keyLine = key.toString() + u'=' + written;
    qsizetype end = 0;
    const qsizetype begin = findSection(section, &end);
    if (begin >= 0) {
        qsizetype at = begin + 1;
        for (qsizetype j = begin + 1; j < end; ++j)
            if (lines_[static_cast<std::size_t>(j)].kind == Kind::Key)
                at = j + 1;
        insertLine(at, keyLine);
        return true;
    }

    appendSection(section);
    insertLine(static_cast<qsizetype>(lines_.size()), keyLine);
    return true;
}

void IniFile::appendSection(QStringView section) {
    // A new section goes at the end, after a blank line that parts it from
    // the text before.
    if (!lines_.empty() && !TrimBlanks(lines_.back().text).isEmpty())
        insertLine(static_cast<qsizetype>(lines_.size()), {});
    insertLine(static_cast<qsizetype>(lines_.size()), u'[' + section.toString() + u']');
}

void IniFile::eraseSection(QStringView section) {
    section = TrimBlanks(section);
    // Every section of that name goes: were a later one left, it would be
    // read in place of the section written anew at the end.
    std::vector<Line> kept;
    kept.reserve(lines_.size());
    bool erasing = false;
    for (Line& l : lines_) {
        if (l.kind == Kind::Section)
            erasing = SameName(l.name, section);
        if (!erasing)
            kept.push_back(std::move(l));
    }
    lines_ = std::move(kept);
}

void IniFile::replaceSection(QStringView section,
                             const std::vector<std::pair<QString, QString>>& keys) {
    eraseSection(section);
    section = TrimBlanks(section);
    if (keys.empty() || !WritableNames(section, u"k"))
        return;
    appendSection(section);
    lines_.reserve(lines_.size() + keys.size());
    for (const auto& [key, value] : keys) {
        const QStringView name = TrimBlanks(key);
        if (WritableNames(section, name))
            insertLine(static_cast<qsizetype>(lines_.size()),
                       name.toString() + u'=' + Encoded(value));
    }
}

QByteArray IniFile::toBytes() const {
    QByteArray out;
    if (bom_)
        out += kBom;
    for (const Line& l : lines_) {
        out += l.text.toUtf8();
        out += l.end.toLatin1();
    }
    return out;
}

bool IniFile::save(QString* error, QString* reason) const {
    const auto fail = [&](const QString& why) {
        if (error)
            *error = WriteError(path_) + QStringLiteral("\nRaison : %1.").arg(why);
        if (reason)
            *reason = why;
        return false;
    };
    if (readFailed())
        return fail(
            QStringLiteral("le fichier existant n'a pas pu être lu ; il est laissé tel quel"));
    const QByteArray bytes = toBytes();
    if (bytes.size() > kMaxFileBytes)
        return fail(QStringLiteral("le texte dépasse la taille d'un fichier de paramètres"));
    // A write-protected file is refused too, though the rename into place
    // would only need the folder to be writable.
    FileError why;
    if (!WriteFileAtomically(path_, bytes, &why))
        return fail(FrenchReason(why.code));
    return true;
}

QString IniFile::ReadValue(const QString& path, QStringView section, QStringView key,
                           const QString& defaultValue) {
    return Load(path).value(section, key, defaultValue);
}

bool IniFile::WriteValue(const QString& path, QStringView section, QStringView key,
                         QStringView value, QString* error) {
    IniFile ini = Load(path);
    if (!ini.setValue(section, key, value)) {
        if (error)
            *error = WriteError(path);
        return false;
    }
    return ini.save(error);
}

} // namespace vx
