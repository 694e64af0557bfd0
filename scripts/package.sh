#!/usr/bin/env bash
# Builds Vexalor in Release and makes its Debian package with CPack:
# build/package/vexalor_VERSION_ARCH.deb, with the dependencies that
# dpkg-shlibdeps finds in the programs plus the fonts and plugins they load.
# Prints the package's path on its last line; install it with
#   sudo apt-get install ./build/package/vexalor_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
build=build/package
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEXALOR_TESTS=OFF >/dev/null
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
