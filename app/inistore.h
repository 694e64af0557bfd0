// The settings file beside the program: a small INI store that keeps what the
// Windows profile services give, so that a file written by either program
// reads the same in the other.
//
// One read pass is Load(); one write pass is save(). The file is opened and
// released inside each of them, nothing stays open in between. Between the
// two the whole file lives in memory as its lines, so that a pass can read or
// change many keys at once, and every line that is not changed (other
// sections and keys, comments, blank lines, line ends) is written back as it
// was read.
#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <QHash>

#include <utility>
#include <vector>

namespace vx {

class IniFile {
public:
    // A value is read back at most this many characters long.
    static constexpr int kMaxValueChars = 2047;
    // A settings file holds a few kilobytes; a larger file is not ours and is
    // neither loaded nor written over.
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

    // An empty store for `path` that has not read anything.
    explicit IniFile(QString path = {});

    // Reads the whole file. A missing file gives an empty store and no error.
    // A file that exists but cannot be taken (unreadable, not a regular file,
    // larger than kMaxFileBytes, binary) also gives an empty store, sets
    // `error` to a message naming the file, and marks the store so that
    // save() will not replace that file. Text that is not valid UTF-8 is read
    // as Windows-1252; a UTF-8 byte order mark is accepted and kept.
    static IniFile Load(const QString& path, QString* error = nullptr);

    // The store for the text of a settings file (no path: save() needs one).
    // Text that is not valid UTF-8 is read as Windows-1252.
    static IniFile Parse(const QByteArray& bytes);

    const QString& path() const { return path_; }

    // Why Load could not take an existing file.
    enum class ReadFailure {
        None,
        Unreadable,  // not a regular file, or the system refused to read it
        NotSettings, // binary (holds a NUL byte) or larger than kMaxFileBytes
    };

    // True when the file existed but could not be read (see Load).
    bool readFailed() const { return readFailure_ != ReadFailure::None; }
    ReadFailure readFailure() const { return readFailure_; }

    // The value of `key` in `section`, names compared without regard to
    // letter case and blanks around them: the text after the first "=",
    // without its surrounding blanks, tabs and stray carriage returns,
    // without one surrounding pair of matching quotes (both " or both '),
    // cut to kMaxValueChars characters.
    // `defaultValue` when the key is missing.
    QString value(QStringView section, QStringView key, const QString& defaultValue = {}) const;
    bool contains(QStringView section, QStringView key) const;

    // Every key of `section` with its value as value() reads it, in one pass
    // over the file; keys in lower case (names are compared without regard
    // to letter case), the first of two equal keys winning as in value().
    QHash<QString, QString> values(QStringView section) const;

    // Sets the value: the key's line is updated in place, or a new key is added
    // after the last key of its section, or a new section is added at the end
    // of the file. A value whose text, blanks aside, begins and ends with the
    // same kind of quote gets one more pair of double quotes, so that it reads
    // back unchanged. A line break or NUL in the value is written as a blank
    // (it would otherwise break the file's layout). Returns false, and changes
    // nothing, for a name that cannot be written as one INI line and read back
    // as the same name: an empty key; a key with "=" or starting with ";" or
    // "["; a section with "]"; any name with a line break or NUL.
    bool setValue(QStringView section, QStringView key, QStringView value);

    // Removes every section of that name with all its lines, header included.
    void eraseSection(QStringView section);

    // Erases the section and writes it anew at the end of the file with
    // these keys and values, in order, in one pass (a list of any length
    // costs its own size, not its size times the file's). Nothing is written
    // when `keys` is empty. Keys that setValue would refuse are left out.
    void replaceSection(QStringView section, const std::vector<std::pair<QString, QString>>& keys);

    // The file's bytes as save() writes them: UTF-8, each read line with its own
    // line end, new lines with the file's first line end (LF for a new file).
    QByteArray toBytes() const;

    // Writes the whole store to the file through a temporary file renamed into
    // place, so the old file stays whole when the write fails. On failure
    // returns false, sets `error` to "Impossible d'écrire dans " followed by the
    // file's full path and, on a line of its own, the reason in French, and
    // `reason` to that reason alone. Refuses (the old file
    // kept) when Load could not read the existing file, or when the text would
    // be larger than kMaxFileBytes.
    bool save(QString* error = nullptr, QString* reason = nullptr) const;

    // One-key passes, as the Windows profile services do them: load, read or
    // change one key, save.
    static QString ReadValue(const QString& path, QStringView section, QStringView key,
                             const QString& defaultValue = {});
    static bool WriteValue(const QString& path, QStringView section, QStringView key,
                           QStringView value, QString* error = nullptr);

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        QString text; // without its line end
        QString end;  // "\n", "\r\n", or empty for a last line without one
        Kind kind = Kind::Other;
        QString name;      // section or key name, blanks around it removed
        qsizetype eq = -1; // position of the first "=" of a key line
    };

    static Line ParseLine(QString text, QString end);
    static bool WritableNames(QStringView section, QStringView key);
    // The text written after "=" for `value`.
    static QString Encoded(QStringView value);
    static QString ValueOf(const Line& line);
    // Index of the header of the first section named `section`, or -1; `end`
    // gets the index just past the section's last line.
    qsizetype findSection(QStringView section, qsizetype* end) const;
    qsizetype findKey(QStringView section, QStringView key) const;
    void insertLine(qsizetype at, QString text);
    void appendSection(QStringView section);

    QString path_;
    std::vector<Line> lines_;
    QString lineEnd_ = QStringLiteral("\n"); // for new lines
    bool bom_ = false;
    ReadFailure readFailure_ = ReadFailure::None;
};

} // namespace vx
