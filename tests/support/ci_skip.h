// Skipping a test for want of something on the machine, without letting CI
// pass on a skip it should never see.
//
// A test that needs a tool or a locale which scripts/deps.sh installs skips
// on a developer's machine that lacks it, but fails when CI=true: there the
// skip would mean the install list or the build is broken, and ctest would
// count it as passed.
//
// Tests of refused file permissions cannot run as root (root writes through
// them). They skip as root, even under CI, because scripts/test.sh runs them
// again as an unprivileged user with VEXALOR_REQUIRE_PERMISSION_TESTS=1; in
// that run, and under CI as any other user, a skip is a failure.
//
// Tests that need root (a small file system mounted for a full disk, a file
// owned by another user) are the other way round: they skip as any other
// user, but fail under CI, which runs the suite as root. The unprivileged
// run of the permission tests skips them, as it is not meant to run them.
//
// Use inside the test body; like GTEST_SKIP and QSKIP they leave the test:
//   if (!HavePoppler()) VX_GTEST_NEEDS("pdftotext and pdfinfo (poppler-utils)");
//   if (!vx::test_support::PermissionsApply()) VX_QTEST_NEEDS_PERMISSIONS();
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::test_support {

inline bool EnvironmentFlag(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr)
        return false;
    const std::string_view v(value);
    return v == "1" || v == "true" || v == "TRUE" || v == "True";
}

// True under CI: .ci/run sets CI=true, whatever the CI machine does.
inline bool InCi() {
    return EnvironmentFlag("CI");
}

// True when a permission test may not skip: the unprivileged run of
// scripts/test.sh asks for it, and so does CI for any user but root.
inline bool PermissionTestsRequired() {
    return EnvironmentFlag("VEXALOR_REQUIRE_PERMISSION_TESTS") || (InCi() && geteuid() != 0);
}

// True when a test that needs root may not skip: under CI, but for the
// unprivileged run of the permission tests.
inline bool RootTestsRequired() {
    return InCi() && !EnvironmentFlag("VEXALOR_REQUIRE_PERMISSION_TESTS");
}

inline bool IsRoot() {
    return geteuid() == 0;
}

// Whether a file made read-only really refuses writing here: not for root,
// nor on file systems that ignore modes.
inline bool PermissionsApply() {
    std::error_code error;
    std::string dir =
        (std::filesystem::temp_directory_path(error) / "vx-permission-probe.XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr)
        return false;
    const std::string file = dir + "/probe";
    bool applies = false;
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0400);
    if (fd >= 0) {
        close(fd);
        const int again = open(file.c_str(), O_WRONLY);
        applies = again < 0;
        if (again >= 0)
            close(again);
        unlink(file.c_str());
    }
    rmdir(dir.c_str());
    return applies;
}

} // namespace vx::test_support

#define VX_CI_SKIP_MESSAGE_(what) "needs " what
#define VX_PERMISSION_SKIP_MESSAGE_                                                                \
    "refused file permissions do not apply here (running as root?); scripts/test.sh runs this "    \
    "test again as "                                                                               \
    "an unprivileged user"

// GoogleTest: skips, or fails under CI. `what` is a string literal.
#define VX_GTEST_NEEDS(what)                                                                       \
    do {                                                                                           \
        if (::vx::test_support::InCi())                                                            \
            FAIL() << VX_CI_SKIP_MESSAGE_(what) << "; CI=true, so a skip counts as a failure";     \
        else                                                                                       \
            GTEST_SKIP() << VX_CI_SKIP_MESSAGE_(what);                                             \
    } while (0)

#define VX_GTEST_NEEDS_PERMISSIONS()                                                               \
    do {                                                                                           \
        if (::vx::test_support::PermissionTestsRequired())                                         \
            FAIL() << VX_PERMISSION_SKIP_MESSAGE_ << "; this run must not skip it";                \
        else                                                                                       \
            GTEST_SKIP() << VX_PERMISSION_SKIP_MESSAGE_;                                           \
    } while (0)

#define VX_ROOT_SKIP_MESSAGE_(what) "needs root to " what

#define VX_GTEST_NEEDS_ROOT(what)                                                                  \
    do {                                                                                           \
        if (::vx::test_support::RootTestsRequired())                                               \
            FAIL() << VX_ROOT_SKIP_MESSAGE_(what) << "; CI=true, so a skip counts as a failure";   \
        else                                                                                       \
            GTEST_SKIP() << VX_ROOT_SKIP_MESSAGE_(what);                                           \
    } while (0)

// Qt Test: the same.
#define VX_QTEST_NEEDS(what)                                                                       \
    do {                                                                                           \
        if (::vx::test_support::InCi())                                                            \
            QFAIL(VX_CI_SKIP_MESSAGE_(what) "; CI=true, so a skip counts as a failure");           \
        else                                                                                       \
            QSKIP(VX_CI_SKIP_MESSAGE_(what));                                                      \
    } while (0)

#define VX_QTEST_NEEDS_PERMISSIONS()                                                               \
    do {                                                                                           \
        if (::vx::test_support::PermissionTestsRequired())                                         \
            QFAIL(VX_PERMISSION_SKIP_MESSAGE_ "; this run must not skip it");                      \
        else                                                                                       \
            QSKIP(VX_PERMISSION_SKIP_MESSAGE_);                                                    \
    } while (0)

#define VX_QTEST_NEEDS_ROOT(what)                                                                  \
    do {                                                                                           \
        if (::vx::test_support::RootTestsRequired())                                               \
            QFAIL(VX_ROOT_SKIP_MESSAGE_(what) "; CI=true, so a skip counts as a failure");         \
        else                                                                                       \
            QSKIP(VX_ROOT_SKIP_MESSAGE_(what));                                                    \
    } while (0)
