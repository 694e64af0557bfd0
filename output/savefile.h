// Writing files so that a failed write never costs the teacher a file.
//
// Each file is written whole to a new file beside its name, every byte
// checked (write, sync, close), and only then renamed into place: on a full
// disk, a write-protected file or any other failure the file that was there
// stays byte for byte, and the caller learns why with the system's own
// reason. A set of files (a sheet and its correction, a class set) is all or
// nothing: every new file is complete before the first rename, and a rename
// that still fails puts back the files already replaced (from a second name
// of each old file, or, where the file system has none, as on FAT and exFAT
// sticks, from the old file moved aside just before its new one came in).
//
// Every folder on the way to a name is walked by the program itself, never
// letting the system follow a link: a link in a shared folder, as a folder
// or as the file, is followed under the rule of kForeignLink, and every step
// after the check is taken in the folder reached, so that a folder swapped
// for a link meanwhile changes nothing. While a set is written its folder is
// locked (flock): another program writing there waits a little, then gives
// up (kBeingWritten); within one program sets share the lock. A run stopped
// during its renames (a kill, a power cut) leaves hidden files beside the
// names (".NAME.new…", ".NAME.old…"): the next set of the same names removes
// them, and puts back an old file whose name was left empty.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace vx {

// Why a file was not written.
struct FileError {
    // What could not be done: make the new file (or use its name), put the
    // bytes in it, or make files at all in the folder (CheckFolder).
    enum class Step { Create, Write, Folder };

    QString path; // the file (the folder, for Folder), as an absolute path
    Step step = Step::Create;
    // The system's error number (errno), or one of the refusals below.
    int code = 0;
};

// Refusals of the program's own, beside the system's error numbers.
// A symbolic link that another user made in a folder others may write (a
// shared folder such as /tmp or a class share): following it would let that
// user choose which of the teacher's files gets replaced.
inline constexpr int kForeignLink = -1;
// Something that is not an ordinary file stands at the name (a pipe, a
// device, a socket).
inline constexpr int kNotRegularFile = -2;
// The document could not be laid out into its file.
inline constexpr int kLayoutFailed = -3;
// Another program is writing files in the same folder and did not finish
// within a few seconds.
inline constexpr int kBeingWritten = -4;

// The reason alone, in French for the window ("le disque est plein"), in
// English for the command line (the C library's text).
QString FrenchReason(int code);
QString EnglishReason(int code);

// What the window shows: "Impossible de créer le fichier PATH",
// "Impossible d'écrire dans PATH" or "Impossible d'écrire dans le dossier
// PATH", then the reason on a line of its own.
QString FrenchMessage(const FileError& error);
// What the command line prints: "cannot create PATH: REASON", "cannot
// write PATH: REASON" or "cannot write into the folder PATH: REASON".
QString EnglishMessage(const FileError& error);

// Writes `bytes` to `path`, whole or not at all. A symbolic link at `path`
// that the teacher made (to a sheet or a settings file kept elsewhere) is
// followed and the file it points to replaced, keeping its permissions; a
// link another user made in a shared folder is refused (kForeignLink). A
// write-protected file is refused, as a word processor refuses it. On
// failure returns false and fills `error`.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, FileError* error);

// WriteFileAtomically for a file of personal data (a class list): the new
// file is the user's alone (0600) from its first byte.
bool WritePersonalFileAtomically(const QString& path, const QByteArray& bytes, FileError* error);

using FileBytes = std::pair<QString, QByteArray>;

// Where bytes go as they are made: a new file of a FileSet, or memory.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Appends the bytes; false once a write has failed (and for every later
    // one: the sink keeps its first failure).
    virtual bool write(const char* data, std::size_t size) = 0;
    bool write(const QByteArray& bytes) {
        return write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    bool write(std::string_view text) { return write(text.data(), text.size()); }
};

// Bytes kept in memory, for callers that want them there.
class MemorySink final : public ByteSink {
public:
    using ByteSink::write;
    bool write(const char* data, std::size_t size) override {
        bytes.append(data, static_cast<qsizetype>(size));
        return true;
    }
    QByteArray bytes;
};

// Files written together, all or none, each streamed into a new file beside
// its name as it is made, so that a set of any size needs no more memory
// than its largest piece: begin() checks every name first, file(i) takes
// file i's bytes, close(i) finishes it (its bytes on the disk), commit()
// puts them all in place, or none. A set that is not committed (a failure,
// a stop, an exception) leaves nothing behind and every old file as it was.
//
// Different files may be written from different threads at once; one file
// from one thread at a time. begin() and commit() from the thread that made
// the set.
class FileSet {
public:
    FileSet();
    ~FileSet(); // removes what was not committed
    FileSet(const FileSet&) = delete;
    FileSet& operator=(const FileSet&) = delete;

    // Checks every name as WriteFilesAtomically does, before anything is
    // written; with `followLinks` false the names are the program's own
    // scratch files (ReplaceFileAtomically). False, filling `error`, when a
    // name is refused.
    bool begin(const std::vector<QString>& paths, FileError* error, bool followLinks = true);
    // Makes the set's new files readable and writable by the user alone
    // (0600) from their creation, whatever the files they replace allowed:
    // for personal data such as pupils' names. After begin().
    void makePersonal();
    std::size_t size() const;
    // The sink of file i; its new file is made at the first write.
    ByteSink& file(std::size_t i);
    // Ends file i: its bytes synced to the disk and its new file closed, so
    // that a set of a thousand files holds one descriptor at a time. False
    // when it failed (commit then fails with that file's reason). A file
    // never written is made empty.
    bool close(std::size_t i);
    // Closes what is still open and puts every file in its place, or, on
    // any failure, none: the old files stay, the new ones are removed, and
    // `error` names the first file that failed (in the set's order) and why.
    bool commit(FileError* error);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Makes sure files can be made in `folder` before any work is done for
// them: it is a folder (made, with the folders above it, one by one and
// never through a link, when missing and `create` is true), reached under
// the same rule for links as the files, and the user may create files in
// it. False, filling `error` with the folder's path and the reason, when
// not.
bool CheckFolder(const QString& folder, bool create, FileError* error);

// Writes every file or none: all are checked and written beside their names
// first, then renamed into place; on any failure the new files are removed
// and the old ones stay as they were. One file is open at a time, so a set
// of a thousand files needs no more than one descriptor.
bool WriteFilesAtomically(const std::vector<FileBytes>& files, FileError* error);

// The same for the program's own scratch files (the preview pages, the write
// probe, the build note): whatever stands at `path` (a symbolic link, a named
// pipe) is replaced by the new file, never written through and never opened,
// so a link planted in a shared folder leads nowhere.
bool ReplaceFileAtomically(const QString& path, const QByteArray& bytes, FileError* error);

} // namespace vx
