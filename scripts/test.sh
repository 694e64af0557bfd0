#!/usr/bin/env bash
# Builds Vexalor from scratch and runs every test: the formatting of every
# tracked C++ file (clang-format), the test suite on the programs of the
# Debian package, built once for both (scripts/package.sh --with-tests; and,
# when run as root, its tests of refused file permissions again as an
# unprivileged user), the same suite under the address and undefined-behaviour
# sanitizers, the fuzz targets on their seed corpus and for a fixed number of
# runs from a fixed seed, and the package checked by scripts/check-package.sh
# (as root, it installs the package, runs it and removes it again). The same
# commit gives the same verdict every time.
# With CI=true (.ci/run sets it) a test that would skip for want of a tool or
# a locale that scripts/deps.sh installs fails instead.
#
# scripts/test.sh --quick is the loop while working: the formatting, one
# build and its tests (the core, the output, the window and the command
# line), without the sanitizers, the fuzzing or the package. It is not the
# gate: run the whole command before a commit lands.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=false
case "${1:-}" in
  --quick) quick=true ;;
  "") ;;
  *) echo "usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac

scripts/deps.sh clang-format
# The browser tests' driver, at the versions of its lock file; no script of
# a package runs (puppeteer-core fetches no browser: Debian's is used).
npm ci --prefix tests/browser --ignore-scripts --no-audit --no-fund --loglevel=error
jobs=$(nproc)
start=$SECONDS

echo "== formatting (clang-format, .clang-format)"
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror; then
  echo "Some files are not formatted: run  git ls-files '*.cpp' '*.h' | xargs clang-format -i" >&2
  exit 1
fi

# Says how long the part just ended took, so that the gate's time can be
# read part by part.
part_start=$SECONDS
took() {
  echo "-- $1: $((SECONDS - part_start)) s"
  part_start=$SECONDS
}

if $quick; then
  echo "== test suite"
  cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXALOR_TESTS=ON >/dev/null
  cmake --build build/test -j "$jobs"
  ctest --test-dir build/test --output-on-failure -j "$jobs"
  echo "Quick tests passed in $((SECONDS - start)) s (not the gate: no sanitizers, fuzzing or package)."
  exit 0
fi

# The tests run on the programs the package holds, built once with the
# package's flags (Release, Debian's hardening) into build/package.
echo "== test suite, built as the Debian package is built"
deb=$(scripts/package.sh --with-tests | tail -n 1)
took "build and package"
ctest --test-dir build/package --output-on-failure -j "$jobs"
took "tests"

if [ "$(id -u)" -eq 0 ]; then
  echo "== tests of refused file permissions, as an unprivileged user"
  scripts/test-unprivileged.sh build/package
  took "tests as an unprivileged user"
fi

echo "== test suite under the address and undefined-behaviour sanitizers"
# Optimised a little and with line tables alone: the sanitizers' reports keep
# their files and lines, and the build takes two thirds of the time.
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXALOR_TESTS=ON \
  -DVEXALOR_SANITIZE=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" >/dev/null
cmake --build build/sanitize -j "$jobs"
took "sanitizers' build"
# Not the tests whose files LibreOffice lays out or computes (label
# libreoffice): the sanitizers cannot see into LibreOffice, and our writers'
# part of them is in the other tests.
# intercept_tls_get_addr=0: the leak checker of GCC 12's runtime takes a
# block of thread-local storage that malloc happened to place 16 bytes into
# a page for a header glibc has not written since 2.25, reads the words
# before it as an address and a length, and its tracer dies of it on the
# way out ("Tracer caught signal 11") after every test has passed: a verdict
# that hung on where malloc put a block. Without the interception the leak
# check still scans every thread's stack and static storage.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 \
  LSAN_OPTIONS=suppressions=$PWD/tests/fuzz/lsan.supp \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs" -LE libreoffice
took "sanitized tests"

echo "== fuzzing: the seed corpus, then a fixed number of runs from a fixed seed"
scripts/fuzz.sh --gate
took "fuzzing"

echo "== the Debian package: linted, validated, unpacked, its programs run (as root: installed, run, removed)"
scripts/check-package.sh "$deb"
took "package checks"

echo "All tests passed in $((SECONDS - start)) s."
