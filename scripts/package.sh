#!/usr/bin/env bash
# Builds Vexalor in Release and makes its Debian package with CPack:
# build/package/vexalor_VERSION_ARCH.deb, with the dependencies that
# dpkg-shlibdeps finds in the programs plus the fonts and plugins they load.
# The programs are built with the hardening Debian builds its packages with.
# Prints the package's path on its last line; install it with
#   sudo apt-get install ./build/package/vexalor_*.deb
# With --with-tests the same build folder also builds the tests, with the same
# flags, so that scripts/test.sh tests the very programs the package holds
# (and builds them once).
set -euo pipefail
cd "$(dirname "$0")/.."

tests=OFF
case "${1:-}" in
  --with-tests) tests=ON ;;
  "") ;;
  *) echo "usage: scripts/package.sh [--with-tests]" >&2; exit 2 ;;
esac

scripts/deps.sh
build=build/package
# Debian's flags (dpkg-buildflags) with every hardening feature, bindnow
# included: fortified functions, stack protector, format checks, read-only
# relocations bound at start, position-independent programs. CMake reads no
# CPPFLAGS, so the preprocessor's (_FORTIFY_SOURCE) go with the compiler's;
# and it reads the environment only when it first makes a build folder, so
# they are given on its command line.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
# Control-flow protection, which the dpkg of Debian 12 does not add yet.
if [ "$(dpkg-architecture -qDEB_HOST_ARCH)" = amd64 ] && [[ $cxxflags != *-fcf-protection* ]]; then
  cxxflags+=" -fcf-protection"
fi
# Installed in /usr: the programs know their install folder as /usr/bin.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEXALOR_TESTS="$tests" -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j "$(nproc)" >&2
# An older package of another version would be taken for this one.
rm -f "$build"/vexalor_*.deb
(cd "$build" && cpack -G DEB) >&2
shopt -s nullglob
debs=("$build"/vexalor_*.deb)
if [ ${#debs[@]} -ne 1 ]; then
  echo "package.sh: CPack made ${#debs[@]} packages in $build, expected one" >&2
  exit 1
fi
echo "$PWD/${debs[0]}"
