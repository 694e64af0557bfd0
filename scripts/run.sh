#!/usr/bin/env bash
# Builds Vexalor and starts its window. Where no window can be shown (no
# display), it says so, names the vexalor-cli built beside it to make sheets
# without a window, and exits with status 1.
set -euo pipefail
from=$PWD
cd "$(dirname "$0")/.."

scripts/deps.sh
build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEXALOR_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

# Named as the shell that started this script can reach it.
cli="$build/cli/vexalor-cli"
[ "$from" = "$PWD" ] || cli="$PWD/$cli"
no_window() {
  echo "run.sh: $1" >&2
  echo "Make sheets without a window with $cli, for example:" >&2
  echo "    $cli sheet puiss1 --questions 20 --format pdf" >&2
  echo "($cli sheet --help lists the kinds and the options.)" >&2
}

# Without a display the window would not open; with the offscreen or minimal
# platform it would open where nobody sees it, and the program would wait
# for it to be closed.
platform=${QT_QPA_PLATFORM:-}
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  case "$platform" in
    "") no_window "no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window cannot be shown."; exit 1 ;;
    offscreen* | minimal*) no_window "no display and QT_QPA_PLATFORM=$platform, so the window cannot be shown."; exit 1 ;;
  esac
fi

status=0
"$build/app/vexalor" "$@" || status=$?
if [ "$status" -ne 0 ]; then
  # For example a DISPLAY that names no reachable display.
  no_window "vexalor ended with status $status: the window could not open, or closed in error."
fi
exit "$status"
