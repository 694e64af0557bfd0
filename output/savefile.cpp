#include "output/savefile.h"

#include "output/fd.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace {

// Links followed one after the other before giving up, as the system does.
constexpr int kMaxLinks = 40;
// Folders made for one path, a bound against a folder that keeps vanishing.
constexpr int kMaxMade = 4096;
// How long a set waits for another program to finish writing in its folder.
constexpr auto kLockPatience = std::chrono::seconds(5);
constexpr auto kLockRetry = std::chrono::milliseconds(50);
// Base-36 characters that end the name of a new file or of an old file's
// second name beside NAME: ".NAME.new0a1b2c3".
constexpr qsizetype kDrawLength = 7;

QByteArray Encoded(const QString& path) {
    return QFile::encodeName(path);
}

QString Decoded(const QByteArray& path) {
    return QFile::decodeName(path);
}

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray Joined(const QByteArray& folder, const QByteArray& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

Fd OpenRoot() {
    return Fd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// The parts of a path, the first one last, so that the next one to walk is
// at the back; "." and empty parts say nothing.
std::vector<QByteArray> PartsToWalk(const QByteArray& path) {
    std::vector<QByteArray> parts;
    for (const QByteArray& part : path.split('/')) {
        if (!part.isEmpty() && part != ".")
            parts.push_back(part);
    }
    std::reverse(parts.begin(), parts.end());
    return parts;
}

// The rule the kernel applies to links in shared folders, where it may be
// switched off, and which a program that reads links itself would step
// around: a link is followed when the teacher made it, when the folder's
// owner did, or when nobody else may write the folder.
bool MayFollow(const struct stat& link, const struct stat& folder) {
    return link.st_uid == ::geteuid() || link.st_uid == folder.st_uid ||
           (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// What the last name of a walked path must be.
enum class Last {
    Folder, // the path names a folder
    File,   // a file; a link there is followed under the rule
    Entry,  // whatever stands at the name, never followed (scratch files)
};

// Where a walk ended: the folder holding the last name, open and checked
// part by part, and what stands at that name.
struct Spot {
    Fd folder; // O_PATH
    QByteArray folderPath;
    QByteArray name; // empty when the path named a folder
    bool exists = false;
    struct stat st {};
};

// A link at `name` in `folder`, met while walking: refused under the rule,
// else its target's parts are put in its place among those `rest` holds.
// The link is opened itself, so that its owner and its target are the same
// link's. `*seen` is the type of what stands there: not a link any more when
// the name changed under the walk.
int FollowLink(Fd& folder, QByteArray* folderPath, const QByteArray& name,
               std::vector<QByteArray>* rest, mode_t* seen) {
    const Fd link(::openat(folder.get(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    struct stat in {};
    if (!link || ::fstat(link.get(), &st) != 0 || ::fstat(folder.get(), &in) != 0)
        return errno;
    *seen = st.st_mode;
    if (!S_ISLNK(st.st_mode))
        return 0;
    if (!MayFollow(st, in))
        return kForeignLink;
    QByteArray target(static_cast<qsizetype>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlinkat(link.get(), "", target.data(), target.size());
    if (n < 0)
        return errno;
    if (n >= target.size())
        return ENAMETOOLONG; // changed while being read
    target.truncate(n);
    if (target.isEmpty())
        return ENOENT;
    if (target.startsWith('/')) {
        folder = OpenRoot();
        if (!folder)
            return errno;
        *folderPath = "/";
    }
    const std::vector<QByteArray> parts = PartsToWalk(target);
    rest->insert(rest->end(), parts.begin(), parts.end());
    return 0;
}

// Walks the absolute `path` from "/", one folder at a time, never letting the
// system follow a link: each link met, in a folder on the way as at the last
// name, is followed under the rule of MayFollow. With `create`, missing
// folders are made one by one on the way (Last::Folder). Returns 0 or the
// reason of a refusal.
int Walk(const QByteArray& path, Last last, bool create, Spot* spot) {
    Fd folder = OpenRoot();
    if (!folder)
        return errno;
    QByteArray where = "/";
    std::vector<QByteArray> rest = PartsToWalk(path);
    int links = 0;
    int made = 0;
    while (!rest.empty()) {
        const QByteArray name = std::move(rest.back());
        rest.pop_back();
        if (name == "..") {
            Fd up(::openat(folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!up)
                return errno;
            folder = std::move(up);
            where = FolderOf(where);
            continue;
        }
        if (rest.empty() && last != Last::Folder) {
            struct stat st {};
            if (::fstatat(folder.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno != ENOENT)
                    return errno;
                *spot = {std::move(folder), where, name, false, {}};
                return 0;
            }
            if (!S_ISLNK(st.st_mode) || last == Last::Entry) {
                *spot = {std::move(folder), where, name, true, st};
                return 0;
            }
        } else {
            Fd next(::openat(folder.get(), name.constData(),
                             O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC));
            if (next) {
                folder = std::move(next);
                where = Joined(where, name);
                continue;
            }
            const int why = errno;
            if (why == ENOENT && create && made++ < kMaxMade) {
                if (::mkdirat(folder.get(), name.constData(), 0777) != 0 && errno != EEXIST)
                    return errno;
                rest.push_back(name); // opened, never followed, on the next turn
                continue;
            }
            if (why != ENOTDIR && why != ELOOP)
                return why;
        }
        if (++links > kMaxLinks)
            return ELOOP;
        const bool onTheWay = !rest.empty() || last == Last::Folder;
        mode_t seen = 0;
        if (const int code = FollowLink(folder, &where, name, &rest, &seen))
            return code;
        if (!S_ISLNK(seen)) {
            // Not a link: a file where a folder is needed, or a name that
            // changed under the walk, looked at once more.
            if (onTheWay && !S_ISDIR(seen))
                return ENOTDIR;
            rest.push_back(name);
        }
    }
    if (last != Last::Folder)
        return EISDIR;
    *spot = {std::move(folder), where, {}, true, {}};
    return 0;
}

// The key of a folder, whatever path led to it.
struct FolderKey {
    dev_t dev = 0;
    ino_t ino = 0;
    auto operator<=>(const FolderKey&) const = default;
};

// A folder that sets write in, open once in the process however many of its
// sets write there at once, and locked against other programs while open:
// two programs writing the same names one after the other leave one whole
// set, never a mix of both.
struct Folder {
    Fd fd;                 // read-only; O_PATH when the folder may not be read
    bool readable = false; // synced, read for leftovers, locked
    bool locked = false;
    // The names that sets of this process are writing there, whose new files
    // are no leftovers. Guarded by FolderMutex().
    std::multiset<QByteArray> writing;
};

std::mutex& FolderMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<FolderKey, std::weak_ptr<Folder>>& OpenFolders() {
    static std::map<FolderKey, std::weak_ptr<Folder>> folders;
    return folders;
}

// An exclusive lock on the folder, waiting a little for another program to
// finish. A file system that has no locks (some network shares) is written
// without. Returns 0 or kBeingWritten.
int LockFolder(Folder& folder) {
    if (!folder.readable)
        return 0;
    const auto deadline = std::chrono::steady_clock::now() + kLockPatience;
    for (;;) {
        if (::flock(folder.fd.get(), LOCK_EX | LOCK_NB) == 0) {
            folder.locked = true;
            return 0;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return 0;
        if (std::chrono::steady_clock::now() >= deadline)
            return kBeingWritten;
        std::this_thread::sleep_for(kLockRetry);
    }
}

// The folder a walk reached, shared with the sets of this process that
// write there already, locked for the first. Called with FolderMutex() held.
int ShareFolder(const Fd& reached, std::shared_ptr<Folder>* shared) {
    struct stat st {};
    if (::fstat(reached.get(), &st) != 0)
        return errno;
    const FolderKey key{st.st_dev, st.st_ino};
    std::weak_ptr<Folder>& entry = OpenFolders()[key];
    if ((*shared = entry.lock()))
        return 0;
    auto folder = std::make_shared<Folder>();
    folder->fd = Fd(::openat(reached.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    folder->readable = static_cast<bool>(folder->fd);
    if (!folder->readable)
        folder->fd = Fd(::fcntl(reached.get(), F_DUPFD_CLOEXEC, 0));
    if (!folder->fd)
        return errno;
    if (const int code = LockFolder(*folder)) {
        OpenFolders().erase(key);
        return code;
    }
    entry = folder;
    *shared = std::move(folder);
    return 0;
}

// A name for a new file (tag "new") or for an old file's second name (tag
// "old") beside `name`, not yet taken when drawn: ".NAME.new0a1b2c3".
QByteArray SiblingName(const QByteArray& name, const char* tag) {
    const quint32 draw = QRandomGenerator::system()->generate();
    return '.' + name + '.' + tag + QByteArray::number(draw, 36).rightJustified(kDrawLength, '0');
}

// The NAME and tag of an entry that SiblingName could have drawn, or false.
bool ReadSiblingName(const QByteArray& entry, QByteArray* name, QByteArray* tag) {
    constexpr qsizetype kTail = 4 + kDrawLength; // ".new" and the draw
    if (entry.size() < 2 + kTail || entry[0] != '.')
        return false;
    const QByteArray draw = entry.right(kDrawLength);
    for (const char c : draw) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    }
    *tag = entry.mid(entry.size() - kTail, 4);
    if (*tag != ".new" && *tag != ".old")
        return false;
    *name = entry.mid(1, entry.size() - 1 - kTail);
    return true;
}

// Renames `from` to `to` in one folder unless `to` is taken; a file system
// that cannot tell (EINVAL) renames as usual.
int RenameAside(int folder, const QByteArray& from, const QByteArray& to) {
    if (::renameat2(folder, from.constData(), folder, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    return ::renameat(folder, from.constData(), folder, to.constData()) == 0 ? 0 : errno;
}

// The leftovers of the sets of `names` that a run stopped short of their end
// (a kill, a power cut) left in the folder: new files, and old files' second
// names. Only regular files of the user's, drawn by SiblingName for one of
// these names and for no set of this process at work, are touched. An old
// file's second name is the only copy left when the run stopped between
// moving the old file aside and putting the new one in: when NAME is missing
// it goes back under NAME. Returns the names put back. Called with
// FolderMutex() held, the folder locked.
QSet<QByteArray> ClearLeftovers(const Folder& folder, const QSet<QByteArray>& names) {
    struct Old {
        QByteArray entry;
        timespec changed;
    };
    std::vector<QByteArray> news;
    std::map<QByteArray, std::vector<Old>> olds;
    const int fd = ::openat(folder.fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return {};
    }
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray entry(e->d_name);
        QByteArray name;
        QByteArray tag;
        if (!ReadSiblingName(entry, &name, &tag) || !names.contains(name) ||
            folder.writing.count(name) != 0)
            continue;
        struct stat st {};
        if (::fstatat(folder.fd.get(), entry.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (tag == ".new")
            news.push_back(entry);
        else
            olds[name].push_back({entry, st.st_ctim});
    }
    ::closedir(dir);
    const int at = folder.fd.get();
    for (const QByteArray& entry : news)
        ::unlinkat(at, entry.constData(), 0);
    QSet<QByteArray> back;
    for (auto& [name, copies] : olds) {
        // The latest moved aside, should there be more than one.
        std::sort(copies.begin(), copies.end(), [](const Old& a, const Old& b) {
            return std::tie(a.changed.tv_sec, a.changed.tv_nsec) >
                   std::tie(b.changed.tv_sec, b.changed.tv_nsec);
        });
        struct stat st {};
        const bool missing =
            ::fstatat(at, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
        // The copy that may be the only one is never removed, put back or not.
        if (missing && RenameAside(at, copies[0].entry, name) == 0)
            back.insert(name);
        for (std::size_t i = missing ? 1 : 0; i < copies.size(); ++i)
            ::unlinkat(at, copies[i].entry.constData(), 0);
    }
    return back;
}

// Makes the renames of a folder durable; a folder that cannot be synced (some
// file systems refuse) takes them when it can.
void SyncFolder(const Folder& folder) {
    if (folder.readable)
        ::fsync(folder.fd.get());
}

bool Fail(FileError* error, const QString& path, FileError::Step step, int code) {
    if (error)
        *error = {QFileInfo(path).absoluteFilePath(), step, code};
    return false;
}

// One file of a set: its folder and name, its new file beside it while it is
// being written, the old file's second name while the set is put in place,
// and the first failure met.
class SetFile final : public ByteSink {
public:
    using ByteSink::write;

    bool write(const char* data, std::size_t size) override {
        if (failure_ || closed_)
            return false;
        if (fd_ < 0 && !open())
            return false;
        for (std::size_t done = 0; done < size;) {
            const ssize_t n = ::write(fd_, data + done, size - done);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return fail(FileError::Step::Write, errno);
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    bool close() {
        if (closed_)
            return !failure_;
        if (!failure_ && fd_ < 0)
            open();
        closed_ = true;
        if (fd_ < 0)
            return false;
        // The bytes reach the disk before the name does: a full disk or a
        // failing device shows here at the latest, not after the rename.
        if (!failure_ && ::fsync(fd_) != 0)
            fail(FileError::Step::Write, errno);
        if (::close(fd_) != 0 && !failure_ && errno != EINTR)
            fail(FileError::Step::Write, errno);
        fd_ = -1;
        return !failure_;
    }

    // A second name of the old file, made before any file of the set is put
    // in place, so that the old one can come back. Where the file system has
    // no second names (FAT, exFAT), the old file is moved aside instead, just
    // before the new one takes its name.
    void keepOld() {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray second = SiblingName(name, "old");
            if (::linkat(at(), name.constData(), at(), second.constData(), 0) == 0) {
                backup = second;
                return;
            }
            if (errno == ENOENT)
                return; // no old file
            if (errno != EEXIST)
                break;
        }
        moveAside = true;
    }

    // Renames the new file to its name; 0 or the reason.
    int putInPlace() {
        if (moveAside) {
            if (const int code = moveOldAside())
                return code;
        }
        if (::renameat(at(), temp.constData(), at(), name.constData()) != 0) {
            const int code = errno;
            if (moveAside && !backup.isEmpty())
                putOldBack(); // the name is empty: the old file comes back
            return code;
        }
        replaced = true;
        temp.clear();
        return 0;
    }

    // Undoes putInPlace: the old file back under its name, or, where there
    // was none, the new one removed.
    void undo() {
        if (!backup.isEmpty())
            putOldBack();
        else
            ::unlinkat(at(), name.constData(), 0);
    }

    // Removes what is left beside the name: the new file when it was not put
    // in place, the old one's second name unless it is the old file's only
    // copy (a failed undo, for the next set to put back).
    void discard() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        if (!temp.isEmpty())
            ::unlinkat(at(), temp.constData(), 0);
        temp.clear();
        if (!backup.isEmpty() && !onlyCopy)
            ::unlinkat(at(), backup.constData(), 0);
        backup.clear();
        closed_ = true;
    }

    std::shared_ptr<Folder> folder;
    QByteArray name; // in the folder
    QByteArray path; // for messages
    bool exists = false;
    mode_t mode = 0; // the permissions of the file it replaces
    // The user's personal data (pupils' names): the new file is the user's
    // alone from its first byte, whatever the file it replaces allowed.
    bool personal = false;
    QByteArray temp;
    QByteArray backup; // a second name of the old file, to put it back
    bool moveAside = false;
    bool onlyCopy = false;
    bool replaced = false;
    int failure_ = 0;
    FileError::Step step_ = FileError::Step::Create;

private:
    int at() const { return folder->fd.get(); }

    bool open() {
        for (int attempt = 0;; ++attempt) {
            temp = SiblingName(name, "new");
            fd_ = ::openat(at(), temp.constData(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           personal ? 0600 : 0666);
            if (fd_ >= 0 || errno != EEXIST || attempt == 100)
                break;
        }
        if (fd_ < 0) {
            temp.clear();
            return fail(FileError::Step::Create, errno);
        }
        // The permissions of the file replaced; a new file gets the usual
        // ones (0666 less the umask, applied by open).
        if ((exists || personal) && ::fchmod(fd_, personal ? 0600 : mode) != 0)
            return fail(FileError::Step::Create, errno);
        return true;
    }

    int moveOldAside() {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray aside = SiblingName(name, "old");
            const int code = RenameAside(at(), name, aside);
            if (code == 0) {
                backup = aside;
                return 0;
            }
            if (code == ENOENT)
                return 0; // no old file
            if (code != EEXIST)
                return code;
        }
        return EEXIST;
    }

    void putOldBack() {
        if (::renameat(at(), backup.constData(), at(), name.constData()) == 0)
            backup.clear();
        else
            onlyCopy = true;
    }

    bool fail(FileError::Step step, int code) {
        if (!failure_) {
            failure_ = code;
            step_ = step;
        }
        return false;
    }

    int fd_ = -1;
    bool closed_ = false;
};

// Checks what stands at a name a walk reached. Returns 0 or the reason.
int CheckTarget(const Spot& spot, bool followLinks) {
    if (!spot.exists)
        return 0;
    if (S_ISDIR(spot.st.st_mode))
        return EISDIR;
    if (!followLinks)
        return 0;
    if (!S_ISREG(spot.st.st_mode))
        return kNotRegularFile;
    // A write-protected file is the teacher's wish: the rename would
    // replace it, since only the folder's permissions count for that.
    if (::faccessat(spot.folder.get(), spot.name.constData(), W_OK, 0) != 0)
        return errno;
    return 0;
}

} // namespace

struct FileSet::State {
    std::vector<std::unique_ptr<SetFile>> files;

    // Removes what was not put in place and lets the folders go, their
    // locks with them.
    void release() {
        for (auto& f : files)
            f->discard();
        const std::lock_guard<std::mutex> hold(FolderMutex());
        for (auto& f : files) {
            auto& writing = f->folder->writing;
            if (const auto it = writing.find(f->name); it != writing.end())
                writing.erase(it);
        }
        files.clear();
        std::erase_if(OpenFolders(), [](const auto& entry) { return entry.second.expired(); });
    }
};

FileSet::FileSet() : state_(std::make_unique<State>()) {}

FileSet::~FileSet() {
    state_->release();
}

namespace {

// One name of a set, checked, its folder reached and shared. Called with
// FolderMutex() held. Returns 0 or the reason of a refusal.
int PlanFile(const QString& path, bool followLinks, SetFile* file) {
    Spot spot;
    int code = Walk(Encoded(QFileInfo(path).absoluteFilePath()),
                    followLinks ? Last::File : Last::Entry, false, &spot);
    if (!code)
        code = CheckTarget(spot, followLinks);
    if (!code)
        code = ShareFolder(spot.folder, &file->folder);
    if (code)
        return code;
    file->name = spot.name;
    file->path = Joined(spot.folderPath, spot.name);
    // A scratch file gets the usual permissions, whatever stood there.
    file->exists = followLinks && spot.exists;
    file->mode = static_cast<mode_t>(spot.st.st_mode & 07777);
    return 0;
}

// Clears what stopped runs left for the names of a set in each folder it
// holds the lock of; an old file put back under its name is the one the set
// now replaces. Called with FolderMutex() held.
void ClearLeftoversOf(const std::vector<std::unique_ptr<SetFile>>& files) {
    std::map<Folder*, QSet<QByteArray>> names;
    for (const auto& f : files) {
        if (f->folder->locked)
            names[f->folder.get()].insert(f->name);
    }
    for (const auto& [folder, inFolder] : names) {
        const QSet<QByteArray> back = ClearLeftovers(*folder, inFolder);
        for (const auto& f : files) {
            struct stat st {};
            if (f->folder.get() == folder && back.contains(f->name) &&
                ::fstatat(folder->fd.get(), f->name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
                f->exists = true;
                f->mode = static_cast<mode_t>(st.st_mode & 07777);
            }
        }
    }
}

} // namespace

bool FileSet::begin(const std::vector<QString>& paths, FileError* error, bool followLinks) {
    state_->release();
    // Every name is checked before anything is written, each folder on the
    // way walked without letting the system follow a link, and every later
    // step taken in the folder reached, whatever its path comes to name.
    std::vector<std::unique_ptr<SetFile>> files;
    const std::lock_guard<std::mutex> hold(FolderMutex());
    for (const QString& path : paths) {
        auto file = std::make_unique<SetFile>();
        if (const int code = PlanFile(path, followLinks, file.get()))
            return Fail(error, path, FileError::Step::Create, code);
        files.push_back(std::move(file));
    }
    ClearLeftoversOf(files);
    for (const auto& f : files)
        f->folder->writing.insert(f->name);
    state_->files = std::move(files);
    return true;
}

void FileSet::makePersonal() {
    for (auto& f : state_->files)
        f->personal = true;
}

std::size_t FileSet::size() const {
    return state_->files.size();
}

ByteSink& FileSet::file(std::size_t i) {
    return *state_->files.at(i);
}

bool FileSet::close(std::size_t i) {
    return state_->files.at(i)->close();
}

bool FileSet::commit(FileError* error) {
    std::vector<std::unique_ptr<SetFile>>& plan = state_->files;
    for (auto& f : plan)
        f->close();
    for (auto& f : plan) {
        if (f->failure_) {
            const FileError failed{Decoded(f->path), f->step_, f->failure_};
            state_->release();
            return Fail(error, failed.path, failed.step, failed.code);
        }
    }
    // Only a set needs the old files kept until all are in place.
    if (plan.size() > 1) {
        for (auto& f : plan)
            f->keepOld();
    }
    for (std::size_t i = 0; i < plan.size(); ++i) {
        if (const int code = plan[i]->putInPlace()) {
            // Puts back what this set replaced so far, the last first.
            for (std::size_t j = i; j-- > 0;)
                plan[j]->undo();
            const QByteArray path = plan[i]->path;
            state_->release();
            return Fail(error, Decoded(path), FileError::Step::Create, code);
        }
    }
    std::vector<const Folder*> synced;
    for (const auto& f : plan) {
        if (std::find(synced.begin(), synced.end(), f->folder.get()) == synced.end()) {
            SyncFolder(*f->folder);
            synced.push_back(f->folder.get());
        }
    }
    state_->release();
    return true;
}

bool CheckFolder(const QString& folder, bool create, FileError* error) {
    const QString path = QFileInfo(folder).absoluteFilePath();
    Spot spot;
    if (const int code = Walk(Encoded(path), Last::Folder, create, &spot))
        return Fail(error, path, FileError::Step::Folder, code);
    if (::faccessat(spot.folder.get(), ".", W_OK | X_OK, 0) != 0)
        return Fail(error, path, FileError::Step::Folder, errno);
    return true;
}

namespace {

bool WriteAll(const std::vector<FileBytes>& files, bool followLinks, FileError* error,
              bool personal = false) {
    std::vector<QString> paths;
    paths.reserve(files.size());
    for (const FileBytes& file : files)
        paths.push_back(file.first);
    FileSet set;
    if (!set.begin(paths, error, followLinks))
        return false;
    if (personal)
        set.makePersonal();
    for (std::size_t i = 0; i < files.size(); ++i) {
        set.file(i).write(files[i].second);
        // A failed file fails the set: nothing more needs writing.
        if (!set.close(i))
            break;
    }
    return set.commit(error);
}

} // namespace

QString FrenchReason(int code) {
    switch (code) {
    case kForeignLink:
        return QStringLiteral("ce nom est un lien symbolique qu'un autre utilisateur a placé dans "
                              "un dossier partagé ; il n'est pas suivi");
    case kNotRegularFile:
        return QStringLiteral("ce nom n'est pas celui d'un fichier ordinaire");
    case kLayoutFailed:
        return QStringLiteral("la mise en page du document a échoué");
    case kBeingWritten:
        return QStringLiteral("les fichiers sont en cours d'écriture par un autre programme");
    case ENOSPC:
        return QStringLiteral("le disque est plein");
    case EDQUOT:
        return QStringLiteral("le quota de disque est dépassé");
    case EACCES:
    case EPERM:
        return QStringLiteral("permission refusée");
    case EROFS:
        return QStringLiteral("le disque est en lecture seule");
    case ENOENT:
        return QStringLiteral("le dossier n'existe pas");
    case ENOTDIR:
        return QStringLiteral("un élément du chemin n'est pas un dossier");
    case EISDIR:
        return QStringLiteral("ce nom est celui d'un dossier");
    case ENAMETOOLONG:
        return QStringLiteral("le nom est trop long");
    case ELOOP:
        return QStringLiteral("trop de liens symboliques à suivre");
    case EIO:
        return QStringLiteral("erreur d'entrée-sortie du disque");
    case EFBIG:
        return QStringLiteral("le fichier est trop gros pour ce disque");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("trop de fichiers ouverts");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("le fichier est occupé");
    case EXDEV:
        return QStringLiteral("le fichier est sur un autre disque");
    default:
        return QStringLiteral("erreur du système n° %1 (%2)").arg(code).arg(EnglishReason(code));
    }
}

QString EnglishReason(int code) {
    switch (code) {
    case kForeignLink:
        return QStringLiteral("a symbolic link another user made in a shared folder; not followed");
    case kNotRegularFile:
        return QStringLiteral("not a regular file");
    case kLayoutFailed:
        return QStringLiteral("the page layout failed");
    case kBeingWritten:
        return QStringLiteral("being written by another program");
    default:
        return QString::fromLocal8Bit(std::strerror(code));
    }
}

namespace {

// What could not be done, in the window's words and the command line's, by
// the step that failed.
struct StepHead {
    FileError::Step step;
    const char* french;
    const char* english;
};
constexpr StepHead kStepHeads[] = {
    {FileError::Step::Create, "Impossible de créer le fichier %1", "cannot create %1"},
    {FileError::Step::Write, "Impossible d'écrire dans %1", "cannot write %1"},
    {FileError::Step::Folder, "Impossible d'écrire dans le dossier %1",
     "cannot write into the folder %1"},
};

const StepHead& HeadOf(FileError::Step step) {
    for (const StepHead& head : kStepHeads) {
        if (head.step == step)
            return head;
    }
    return kStepHeads[0];
}

} // namespace

QString FrenchMessage(const FileError& error) {
    return QString::fromUtf8(HeadOf(error.step).french).arg(error.path) +
           QStringLiteral("\nRaison : %1.").arg(FrenchReason(error.code));
}

QString EnglishMessage(const FileError& error) {
    return QString::fromUtf8(HeadOf(error.step).english).arg(error.path) + QStringLiteral(": ") +
           EnglishReason(error.code);
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, FileError* error) {
    return WriteAll({{path, bytes}}, true, error);
}

bool WriteFilesAtomically(const std::vector<FileBytes>& files, FileError* error) {
    return WriteAll(files, true, error);
}

bool WritePersonalFileAtomically(const QString& path, const QByteArray& bytes, FileError* error) {
    return WriteAll({{path, bytes}}, true, error, true);
}

bool ReplaceFileAtomically(const QString& path, const QByteArray& bytes, FileError* error) {
    return WriteAll({{path, bytes}}, false, error);
}

} // namespace vx
