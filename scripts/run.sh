#!/usr/bin/env bash
# Builds Vexalor and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEXALOR_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
exec "$build/cli/vexalor-cli" --help
