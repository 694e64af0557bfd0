// Bad days of file systems and of runs at once, for a program under test
// (LD_PRELOAD=libvexalor_fs_shim.so): link() and rename() as on a USB stick
// without hard links, a rename that fails or is slow, a kill in the middle
// of the renames. Each is chosen by an environment variable:
//
//   VEXALOR_SHIM_NO_LINK=1        link and linkat fail with EPERM, as on FAT
//   VEXALOR_SHIM_FAIL_RENAME=N    the N-th rename (from 1) fails with EIO
//   VEXALOR_SHIM_KILL_RENAME=N    the process is killed at the N-th rename,
//                                 before it is done
//   VEXALOR_SHIM_SLOW_RENAME_MS=T every rename waits T ms first
//   VEXALOR_SHIM_RENAME_MARK=PATH the file PATH is made at the first rename,
//                                 for a test to know the renames began
//
// rename, renameat and renameat2 count as one sequence.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace {

long Setting(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::strtol(value, nullptr, 10) : 0;
}

std::atomic<long> renames{0};

// What happens before the next rename: false, with errno set, when it fails.
bool BeforeRename() {
    const long n = ++renames;
    if (n == 1) {
        if (const char* mark = std::getenv("VEXALOR_SHIM_RENAME_MARK")) {
            const int fd = ::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd >= 0)
                ::close(fd);
        }
    }
    if (const long ms = Setting("VEXALOR_SHIM_SLOW_RENAME_MS"); ms > 0) {
        const timespec pause{ms / 1000, (ms % 1000) * 1000000};
        ::nanosleep(&pause, nullptr);
    }
    if (n == Setting("VEXALOR_SHIM_KILL_RENAME"))
        std::raise(SIGKILL);
    if (n == Setting("VEXALOR_SHIM_FAIL_RENAME")) {
        errno = EIO;
        return false;
    }
    return true;
}

bool NoLinks() {
    if (!std::getenv("VEXALOR_SHIM_NO_LINK"))
        return false;
    errno = EPERM;
    return true;
}

template <typename F> F Next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int link(const char* from, const char* to) noexcept {
    if (NoLinks())
        return -1;
    return Next<int (*)(const char*, const char*)>("link")(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) noexcept {
    if (NoLinks())
        return -1;
    return Next<int (*)(int, const char*, int, const char*, int)>("linkat")(fromDir, from, toDir,
                                                                            to, flags);
}

int rename(const char* from, const char* to) noexcept {
    if (!BeforeRename())
        return -1;
    return Next<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept {
    if (!BeforeRename())
        return -1;
    return Next<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to,
              unsigned int flags) noexcept {
    if (!BeforeRename())
        return -1;
    return Next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2")(
        fromDir, from, toDir, to, flags);
}

} // extern "C"
