#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and the address and
# undefined-behaviour sanitizers, and runs each for a bounded time from the
# seed corpus. Fails on any crash, leak, hang or round-trip difference.
#   FUZZ_SECONDS   time per target (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh clang-14 libclang-rt-14-dev llvm-14
seconds=${FUZZ_SECONDS:-60}
build=build/fuzz
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVEXALOR_FUZZ=ON -DVEXALOR_SANITIZE=ON -DVEXALOR_TESTS=OFF >/dev/null
targets=(markup:markup rtfreader:rtf ini:ini rtf_roundtrip:roundtrip)
cmake --build "$build" -j "$(nproc)" --target fuzz_markup fuzz_rtfreader fuzz_ini fuzz_rtf_roundtrip

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/fuzz/lsan.supp
export ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer-14 || command -v llvm-symbolizer || true)
mkdir -p "$build/artifacts"
status=0
for entry in "${targets[@]}"; do
  name=${entry%%:*}
  corpus=${entry##*:}
  work="$build/corpus/$name"
  mkdir -p "$work"
  echo "== fuzz_$name (${seconds}s)"
  if ! "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=0 -artifact_prefix="$build/artifacts/$name-" \
      "$work" "tests/fuzz/corpus/$corpus" > "$build/fuzz_$name.log" 2>&1; then
    echo "fuzz_$name FAILED; the input that failed is in $build/artifacts:"
    grep -E 'ERROR|SUMMARY|differs|written|read  |runtime error|Test unit written' "$build/fuzz_$name.log" | head -20
    status=1
  else
    grep -E '^Done' "$build/fuzz_$name.log" || true
  fi
done
exit $status
