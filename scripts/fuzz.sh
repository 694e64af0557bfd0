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
#                            (about a minute per target, the targets
#                            side by side, one a core).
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
  -DVEXALOR_FUZZ=ON -DVEXALOR_SANITIZE=ON -DVEXALOR_TESTS=OFF -DVEXALOR_PCH=OFF >/dev/null

# target : seed corpus in tests/fuzz/corpus/ : runs of the gate, about a
# minute each on a 2-core machine (the targets differ fiftyfold in speed);
# a series' code, whose parser is small, a few seconds
targets=(markup:markup:1200000 ini:ini:500000 markupdocument:markup:25000 classrecord:classrecord:500000
  flashcode:flashcode:20000)
# The RTF reader of the tests' support and the writer's files read back by
# it: fuzzed when exploring, outside the gate, as the program reads no RTF
# (the writer's round trip is checked by the tests of the writer).
if [ "$mode" = explore ]; then
  targets+=(rtfreader:rtf:0 rtf_roundtrip:roundtrip:0)
fi
names=()
for entry in "${targets[@]}"; do names+=("fuzz_${entry%%:*}"); done
cmake --build "$build" -j "$(nproc)" --target "${names[@]}"
gate_seed=20261216

# The fuzzers' whole environment, the same on every run.
environment=(
  QT_QPA_PLATFORM=offscreen
  # Qt seeds its hash tables at random by default, which would change the
  # paths the fuzzer sees from one run to the next.
  QT_HASH_SEED=0
  # Without reading dynamic thread-local blocks as glibc once laid them out:
  # see scripts/test.sh.
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1:intercept_tls_get_addr=0
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  LSAN_OPTIONS=suppressions=tests/fuzz/lsan.supp
  ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer-14 || command -v llvm-symbolizer || true)"
)
limits=(-timeout=10 -rss_limit_mb=2048)
mkdir -p "$build/artifacts"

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

# libFuzzer from a fixed seed and a fixed starting corpus makes the same runs
# only where nothing else steers it differently:
# - addresses: coverage of indirect calls is keyed by code address, so
#   address-space randomization is turned off for the fuzzer (setarch -R;
#   where that is refused, as in some containers, the gate says so);
# - the operands of comparisons, which the fuzzer copies into new inputs
#   (-use_cmp), include addresses of constants, and those move with the
#   length of the project's path, compiled into the build: the gate does
#   without them (the open-ended fuzzing keeps them);
# - the environment, which sits at the top of the stack: the fixed one above;
# - the work corpus, read again every second by default (-reload): not read.
fixed=()
gate_options=(-seed="$gate_seed" -use_cmp=0 -reload=0)
if [ "$mode" = gate ]; then
  if setarch "$(uname -m)" -R true 2>/dev/null; then
    fixed=(setarch "$(uname -m)" -R)
  else
    echo "WARNING: address-space randomization cannot be turned off here (setarch -R refused);" \
      "the fuzzing runs of the gate may differ from one run to the next" >&2
  fi
fi

# The gate's work on one target: its seed corpus replayed, then its fixed
# runs. Its lines go to standard output, said together once it is done.
gate_target() {
  local name=$1 corpus=$2 runs=$3
  local fuzzer="$build/tests/fuzz/fuzz_$name" seeds="tests/fuzz/corpus/$corpus"
  local prefix="-artifact_prefix=$build/artifacts/$name-"
  echo "== fuzz_$name: the seed corpus, then $runs runs from seed $gate_seed"
  # Each committed input on its own, whole (no length cap), crashes found
  # earlier included.
  local files
  mapfile -t files < <(find "$seeds" -type f | sort)
  run "$name" "${#files[@]} corpus files" "$build/fuzz_$name.replay.log" \
    env -i "${environment[@]}" "$fuzzer" "${limits[@]}" "$prefix" "${files[@]}" || return 1
  # New inputs go to an emptied folder, never to a corpus left by other
  # runs: the fuzzing starts from the committed corpus alone.
  local work="$build/gate/$name"
  rm -rf "$work"
  mkdir -p "$work"
  local status=0
  run "$name" "$runs runs" "$build/fuzz_$name.log" \
    "${fixed[@]}" env -i "${environment[@]}" "$fuzzer" "${gate_options[@]}" -runs="$runs" -max_len=65536 \
    "${limits[@]}" "$prefix" "$work" "$seeds" || status=1
  rm -rf "$work"
  return $status
}

status=0
if [ "$mode" = gate ]; then
  # One fuzzer a core: each is a single process whose runs are fixed by its
  # seed and corpus, so running them side by side changes none of them, and
  # the gate takes the time of the slowest core's share, not of the sum.
  jobs_max=$(nproc)
  out="$build/gate-out"
  rm -rf "$out"
  mkdir -p "$out"
  pids=()
  for entry in "${targets[@]}"; do
    IFS=: read -r name corpus runs <<< "$entry"
    while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do wait -n || true; done
    gate_target "$name" "$corpus" "$runs" > "$out/$name" 2>&1 &
    pids+=("$!")
  done
  for i in "${!targets[@]}"; do
    name=${targets[$i]%%:*}
    wait "${pids[$i]}" || status=1
    cat "$out/$name"
  done
else
  for entry in "${targets[@]}"; do
    IFS=: read -r name corpus runs <<< "$entry"
    fuzzer="$build/tests/fuzz/fuzz_$name"
    seeds="tests/fuzz/corpus/$corpus"
    prefix="-artifact_prefix=$build/artifacts/$name-"
    seconds=${FUZZ_SECONDS:-600}
    echo "== fuzz_$name: ${seconds}s from a random seed"
    mkdir -p "$build/corpus/$name"
    run "$name" "${seconds}s" "$build/fuzz_$name.log" \
      env -i "${environment[@]}" "$fuzzer" -max_total_time="$seconds" -max_len=65536 "${limits[@]}" "$prefix" \
      "$build/corpus/$name" "$seeds" || status=1
    grep -m1 -E '^INFO: Seed:' "$build/fuzz_$name.log" || true
  done
fi
if [ $status -ne 0 ]; then
  echo "Fuzzing failed. Put each failing input into tests/fuzz/corpus/<corpus>/ with its fix and a regression test."
fi
exit $status
