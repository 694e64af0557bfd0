/*
 * Turns a path into a parsed class list or a fault. ReadClassListFile opens the file, checks its
 * kind on the open descriptor, lets ReadUpTo gather the bytes and hands them to ParseClassList.
 * Every early exit goes through Refused, so a caller must look at `fault` before using `list`.
 */
#include "output/classlistfile.h"

#include "output/fd.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace {

ClassListFile Refused(ClassListFileFault fault, int error = 0) {
    ClassListFile file;
    file.fault = fault;
    file.error = error;
    return file;
}

// Up to `limit` bytes of the descriptor, or the system's error number.
int ReadUpTo(int fd, std::size_t limit, std::string* bytes) {
    char chunk[64 * 1024];
    while (bytes->size() < limit) {
        // A short read only brings the loop round again; the smaller size near the end keeps
        // `bytes` from passing `limit`.
        const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, limit - bytes->size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        bytes->append(chunk, static_cast<std::size_t>(n));
    }
    return 0;
}

} // namespace

ClassListFile ReadClassListFile(const QString& path, const ClassListOptions& options) {
    const QByteArray name = QFile::encodeName(path);
    const Fd fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return Refused(ClassListFileFault::Unreadable, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return Refused(ClassListFileFault::Unreadable, errno);
    if (S_ISDIR(st.st_mode))
        return Refused(ClassListFileFault::Folder);
    if (!S_ISREG(st.st_mode))
        return Refused(ClassListFileFault::NotRegular);
    std::string bytes;
    const auto limit = static_cast<std::size_t>(kMaxClassListBytes);
    // One byte past the limit is asked for, so that 1048576 bytes are accepted while a 1048577th
    // shows the file is too large.
    if (const int error = ReadUpTo(fd.get(), limit + 1, &bytes); error != 0)
        return Refused(ClassListFileFault::Unreadable, error);
    if (bytes.size() > limit)
        return Refused(ClassListFileFault::TooLarge);
    ClassListFile file;
    file.list = ParseClassList(bytes, options);
    return file;
}

} // namespace vx
