#include "output/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace {

// Links followed one after the other before giving up, as the system does.
constexpr int kMaxLinks = 40;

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

QByteArray NameOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

// Where the bytes for a name go, once links are followed.
struct Target {
    QByteArray path; // the name the new file is renamed to
    bool exists = false;
    mode_t mode = 0; // the permissions of the file it replaces
};

// Follows `path` to the file it names. With `followLinks` false the name
// itself is the target, whatever stands there (but a folder). Returns 0 or
// the reason of a refusal.
int Resolve(const QString& name, bool followLinks, Target* target) {
    QByteArray path = Encoded(QFileInfo(name).absoluteFilePath());
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0) {
            if (errno != ENOENT)
                return errno;
            *target = {path, false, 0};
            return 0;
        }
        if (S_ISLNK(st.st_mode) && followLinks) {
            if (links == kMaxLinks)
                return ELOOP;
            const QByteArray folder = FolderOf(path);
            struct stat dir {};
            if (::stat(folder.constData(), &dir) != 0)
                return errno;
            // The rule the kernel applies to links in shared folders, where
            // it may be switched off, and which a program that reads the
            // link itself would step around: a link is followed when the
            // teacher made it, when the folder's owner did, or when nobody
            // else may write the folder.
            if (st.st_uid != ::geteuid() && st.st_uid != dir.st_uid &&
                (dir.st_mode & (S_IWGRP | S_IWOTH)))
                return kForeignLink;
            QByteArray link(static_cast<qsizetype>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
            const ssize_t n = ::readlink(path.constData(), link.data(), link.size());
            if (n < 0)
                return errno;
            if (n >= link.size())
                return ENAMETOOLONG; // changed while being read
            link.truncate(n);
            path = link.startsWith('/') ? link : FolderOf(path) + '/' + link;
            continue;
        }
        if (S_ISDIR(st.st_mode))
            return EISDIR;
        if (!followLinks) {
            *target = {path, false, 0};
            return 0;
        }
        if (!S_ISREG(st.st_mode))
            return kNotRegularFile;
        // A write-protected file is the teacher's wish: the rename would
        // replace it, since only the folder's permissions count for that.
        if (::access(path.constData(), W_OK) != 0)
            return errno;
        *target = {path, true, static_cast<mode_t>(st.st_mode & 07777)};
        return 0;
    }
}

// A name for a new file beside `path`, not yet taken when drawn.
QByteArray SiblingName(const QByteArray& path, const char* tag) {
    const quint32 draw = QRandomGenerator::system()->generate();
    return FolderOf(path) + "/." + NameOf(path) + '.' + tag +
           QByteArray::number(draw, 36).rightJustified(7, '0');
}

// A new file beside the target, of our own (never an existing name), open
// for writing. Returns the descriptor, or -1 with errno set.
int CreateBeside(const Target& target, QByteArray* temp) {
    for (int attempt = 0;; ++attempt) {
        *temp = SiblingName(target.path, "new");
        const int fd =
            ::open(temp->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST || attempt == 100)
            return fd;
    }
}

// Makes the renames of a folder durable; a folder that cannot be synced (some
// file systems refuse) takes them when it can.
void SyncFolders(const std::set<QByteArray>& folders) {
    for (const QByteArray& folder : folders) {
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
}

bool Fail(FileError* error, const QString& path, FileError::Step step, int code) {
    if (error)
        *error = {QFileInfo(path).absoluteFilePath(), step, code};
    return false;
}

// One file of a set: its target, its new file beside it while it is being
// written, and the first failure met.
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

    // Removes the new file (when it was not put in place).
    void discard() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        if (!temp.isEmpty())
            ::unlink(temp.constData());
        temp.clear();
        closed_ = true;
    }

    Target target;
    QByteArray temp;
    QByteArray backup; // a second name of the old file, to put it back
    bool replaced = false;
    int failure_ = 0;
    FileError::Step step_ = FileError::Step::Create;

private:
    bool open() {
        fd_ = CreateBeside(target, &temp);
        if (fd_ < 0) {
            temp.clear();
            return fail(FileError::Step::Create, errno);
        }
        // The permissions of the file replaced; a new file gets the usual
        // ones (0666 less the umask, applied by open).
        if (target.exists && ::fchmod(fd_, target.mode) != 0)
            return fail(FileError::Step::Create, errno);
        return true;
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

} // namespace

struct FileSet::State {
    std::vector<std::unique_ptr<SetFile>> files;
    bool committed = false;

    void discardAll() {
        for (auto& f : files) {
            if (!f->replaced)
                f->discard();
            if (!f->backup.isEmpty())
                ::unlink(f->backup.constData());
            f->backup.clear();
        }
    }
};

FileSet::FileSet() : state_(std::make_unique<State>()) {}

FileSet::~FileSet() {
    if (!state_->committed)
        state_->discardAll();
}

bool FileSet::begin(const std::vector<QString>& paths, FileError* error, bool followLinks) {
    state_->discardAll();
    state_->files.clear();
    // Every name is checked before anything is written.
    for (const QString& path : paths) {
        auto file = std::make_unique<SetFile>();
        if (const int code = Resolve(path, followLinks, &file->target)) {
            state_->files.clear();
            return Fail(error, path, FileError::Step::Create, code);
        }
        state_->files.push_back(std::move(file));
    }
    return true;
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
            const int code = f->failure_;
            const FileError::Step step = f->step_;
            const QByteArray path = f->target.path;
            state_->discardAll();
            return Fail(error, Decoded(path), step, code);
        }
    }
    // Only a set needs the old files kept until all are in place; a second
    // name costs no copy. Where the file system has no such names (FAT), the
    // renames go on without them.
    if (plan.size() > 1) {
        for (auto& p : plan) {
            if (!p->target.exists)
                continue;
            const QByteArray backup = SiblingName(p->target.path, "old");
            if (::link(p->target.path.constData(), backup.constData()) == 0)
                p->backup = backup;
        }
    }
    std::set<QByteArray> folders;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        SetFile& p = *plan[i];
        if (::rename(p.temp.constData(), p.target.path.constData()) != 0) {
            const int code = errno;
            // Puts back what this set replaced so far.
            for (std::size_t j = 0; j < i; ++j) {
                SetFile& done = *plan[j];
                if (!done.backup.isEmpty() &&
                    ::rename(done.backup.constData(), done.target.path.constData()) == 0)
                    done.backup.clear();
                else if (!done.target.exists)
                    ::unlink(done.target.path.constData());
            }
            state_->discardAll();
            return Fail(error, Decoded(p.target.path), FileError::Step::Create, code);
        }
        p.replaced = true;
        p.temp.clear();
        folders.insert(FolderOf(p.target.path));
    }
    state_->discardAll();
    state_->committed = true;
    SyncFolders(folders);
    return true;
}

bool CheckFolder(const QString& folder, bool create, FileError* error) {
    const QString path = QFileInfo(folder).absoluteFilePath();
    const QFileInfo info(path);
    if (info.exists() && !info.isDir())
        return Fail(error, path, FileError::Step::Create, ENOTDIR);
    if (!info.exists()) {
        if (!create)
            return Fail(error, path, FileError::Step::Create, ENOENT);
        std::error_code why;
        std::filesystem::create_directories(Encoded(path).toStdString(), why);
        if (why)
            return Fail(error, path, FileError::Step::Create, why.value());
    }
    if (::access(Encoded(path).constData(), W_OK | X_OK) != 0)
        return Fail(error, path, FileError::Step::Create, errno);
    return true;
}

namespace {

bool WriteAll(const std::vector<FileBytes>& files, bool followLinks, FileError* error) {
    std::vector<QString> paths;
    paths.reserve(files.size());
    for (const FileBytes& file : files)
        paths.push_back(file.first);
    FileSet set;
    if (!set.begin(paths, error, followLinks))
        return false;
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
    default:
        return QString::fromLocal8Bit(std::strerror(code));
    }
}

QString FrenchMessage(const FileError& error) {
    const QString head = error.step == FileError::Step::Create
                             ? QStringLiteral("Impossible de créer le fichier %1")
                             : QStringLiteral("Impossible d'écrire dans %1");
    return head.arg(error.path) + QStringLiteral("\nRaison : %1.").arg(FrenchReason(error.code));
}

QString EnglishMessage(const FileError& error) {
    const QString head = error.step == FileError::Step::Create ? QStringLiteral("cannot create %1")
                                                               : QStringLiteral("cannot write %1");
    return head.arg(error.path) + QStringLiteral(": ") + EnglishReason(error.code);
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, FileError* error) {
    return WriteAll({{path, bytes}}, true, error);
}

bool WriteFilesAtomically(const std::vector<FileBytes>& files, FileError* error) {
    return WriteAll(files, true, error);
}

bool ReplaceFileAtomically(const QString& path, const QByteArray& bytes, FileError* error) {
    return WriteAll({{path, bytes}}, false, error);
}

} // namespace vx
