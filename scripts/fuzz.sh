#!/usr/bin/env bash
# Fuzzes every parser of outside input: the libFuzzer targets of tests/fuzz/,
# built with clang and the address and undefined-behaviour sanitizers. Fails
# on any crash, leak, hang or round-trip difference.
#
#   scripts/fuzz.sh --gate   what scripts/test.sh (and so CI) runs, the same
#                            verdict every time on the same commit: every
#                            file of the committed seed corpus of every
#                            target, then a fixed number of runs from a
#                            fixed seed, starting from that corpus alone
#                            (about a minute per target).
#   scripts/fuzz.sh          open-ended exploration, for long runs by hand:
#                            a random seed, FUZZ_SECONDS per target (default
#                            600), growing a work corpus in build/fuzz/corpus/.
#
# Every crash found either way goes, as the input that failed (kept in
# build/fuzz/artifacts/), into tests/fuzz/corpus/<corpus>/ under a name that
# says what it is, with its fix and a regression test beside the other tests
# of that code; the gate then replays it on every run.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=explore
case "${1:-}" in
  --gate) mode=gate ;;
  "") ;;
  *) echo "usage: $0 [--gate]" >&2; exit 2 ;;
esac

scripts/deps.sh clang-14 libclang-rt-14-dev llvm-14
build=build/fuzz
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVEXALOR_FUZZ=ON -DVEXALOR_SANITIZE=ON -DVEXALOR_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_markup fuzz_rtfreader fuzz_ini fuzz_rtf_roundtrip

# target : seed corpus in tests/fuzz/corpus/ : runs of the gate, about a
# minute each on a 2-core machine (the targets differ fiftyfold in speed)
targets=(markup:markup:1000000 rtfreader:rtf:250000 ini:ini:400000 rtf_roundtrip:roundtrip:35000)
gate_seed=20261216

export QT_QPA_PLATFORM=offscreen
# Qt seeds its hash tables at random by default, which would change the paths
# the fuzzer sees from one run to the next.
export QT_HASH_SEED=0
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/fuzz/lsan.supp
ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer-14 || command -v llvm-symbolizer || true)
export ASAN_SYMBOLIZER_PATH
limits=(-timeout=10 -rss_limit_mb=2048)
mkdir -p "$build/artifacts"
scratch=$(mktemp -d "$build/scratch.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Runs one fuzzer command, its output in a log; says what failed and where
# the failing input is.
run() {
  local name=$1 what=$2 log=$3
  shift 3
  local start=$SECONDS
  if "$@" > "$log" 2>&1; then
    # The fuzzer's last line of figures (coverage, features, corpus) tells
    # whether two runs of the gate went the same way.
    local figures
    figures=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | sed -E 's/^#[0-9]+[[:space:]]+DONE[[:space:]]+//;
      s/[[:space:]]+/ /g; s/ exec\/s:.*//' | tail -1)
    echo "fuzz_$name, $what: passed in $((SECONDS - start)) s${figures:+ ($figures)}"
    return 0
  fi
  # The input at fault: the last file named "Running:" when replaying the
  # corpus, the "Test unit written to" file in $build/artifacts/ when fuzzing.
  echo "fuzz_$name, $what: FAILED (full log: $log)"
  grep -E 'ERROR|SUMMARY|differs|written|read  |runtime error|Test unit written|Running:' "$log" | tail -20
  return 1
}

# A fixed seed and starting corpus give the same runs only at the same
# addresses: coverage of indirect calls is keyed by code address, which
# differs from run to run under address-space randomization. setarch turns it
# off for the fuzzers alone; where that is refused (some containers), the
# runs may differ and the gate says so.
fixed=()
if [ "$mode" = gate ]; then
  if setarch "$(uname -m)" -R true 2>/dev/null; then
    fixed=(setarch "$(uname -m)" -R)
  else
    echo "WARNING: address-space randomization cannot be turned off here (setarch -R refused);" \
      "the fuzzing runs of the gate may differ from one run to the next" >&2
  fi
fi

status=0
for entry in "${targets[@]}"; do
  IFS=: read -r name corpus runs <<< "$entry"
  fuzzer="$build/tests/fuzz/fuzz_$name"
  seeds="tests/fuzz/corpus/$corpus"
  prefix="-artifact_prefix=$build/artifacts/$name-"
  if [ "$mode" = gate ]; then
    echo "== fuzz_$name: the seed corpus, then $runs runs from seed $gate_seed"
    # Each committed input on its own, whole (no length cap), crashes found
    # earlier included.
    mapfile -t files < <(find "$seeds" -type f | sort)
    run "$name" "${#files[@]} corpus files" "$build/fuzz_$name.replay.log" \
      "$fuzzer" "${limits[@]}" "$prefix" "${files[@]}" || { status=1; continue; }
    # New inputs go to a fresh folder, never to a corpus left by other runs,
    # and that folder is not read again while fuzzing (-reload=0, which would
    # depend on the clock): the same starting corpus and seed, the same runs.
    mkdir "$scratch/$name"
    run "$name" "$runs runs" "$build/fuzz_$name.log" \
      "${fixed[@]}" "$fuzzer" -seed="$gate_seed" -runs="$runs" -reload=0 -max_len=65536 "${limits[@]}" "$prefix" \
      "$scratch/$name" "$seeds" || status=1
  else
    seconds=${FUZZ_SECONDS:-600}
    echo "== fuzz_$name: ${seconds}s from a random seed"
    mkdir -p "$build/corpus/$name"
    run "$name" "${seconds}s" "$build/fuzz_$name.log" \
      "$fuzzer" -max_total_time="$seconds" -max_len=65536 "${limits[@]}" "$prefix" \
      "$build/corpus/$name" "$seeds" || status=1
    grep -m1 -E '^INFO: Seed:' "$build/fuzz_$name.log" || true
  fi
done
if [ $status -ne 0 ]; then
  echo "Fuzzing failed. Put each failing input into tests/fuzz/corpus/<corpus>/ with its fix and a regression test."
fi
exit $status
