#!/usr/bin/env bash
# Builds Vexalor from scratch and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
build=build/test
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXALOR_TESTS=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
