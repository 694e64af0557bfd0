#!/usr/bin/env bash
# Builds Vexalor and starts its window. Without a display, the program says
# so and shows how to make sheets with vexalor-cli instead.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEXALOR_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
exec "$build/app/vexalor"
