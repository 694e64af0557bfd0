#!/usr/bin/env bash
# Builds Vexalor in Release and measures it: every figure with its goal, as
# medians, printed and written to bench/RESULTS.md with the machine's
# description. Offscreen: no display needed.
#
# A benchmark that fails (exits in error, or reports an error for a figure)
# is named with its error output, the others still run, the figures it owed
# read "not measured", bench/RESULTS.md is left as it was and the status is
# not 0.
#   BENCH_REPETITIONS   repetitions of each benchmark (default 5)
#   BENCH_MEMORY_REPETITIONS   runs of each format at 500 versions of a large
#                       test (default 1: a run takes up to a minute, and its
#                       peak memory barely varies)
set -euo pipefail
cd "$(dirname "$0")/.."

# The TeX peer's pdflatex besides what the program needs.
scripts/deps.sh texlive-latex-base
build=build/bench
reps=${BENCH_REPETITIONS:-5}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEXALOR_TESTS=OFF -DVEXALOR_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target vexalor_bench_core vexalor_bench_window vexalor_bench_cli \
  vexalor_bench_flash

export QT_QPA_PLATFORM=offscreen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
csv="$work/medians.csv"
: > "$csv"
failures=0

# Runs one benchmark program; keeps the median rows of what it measured.
run() {
  local name=${1##*/} out="$work/out.csv" err="$work/err.txt" status=0
  "$@" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
    --benchmark_format=csv > "$out" 2> "$err" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "bench.sh: $name ${*:2} failed with status $status; its error output:" >&2
    tail -n 30 "$err" >&2
    failures=$((failures + 1))
  fi
  # A benchmark that called SkipWithError, once per repetition: the 9th
  # column (error_occurred) is true, the message follows.
  if awk -F, '$9 == "true" && !seen[$1]++ { found = 1
                print "bench.sh: " $1 " failed: " substr($0, index($0, ",true,") + 6) }
              END { exit !found }' "$out" >&2; then
    failures=$((failures + 1))
  fi
  grep -E '_median"?,' "$out" >> "$csv" || true
  # Figures that are counters (the columns after error_message, named in
  # the header) as median rows of their own: NAME@COUNTER.
  awk -F, 'NR == 1 { for (i = 11; i <= NF; i++) { c[i] = $i; gsub(/"/, "", c[i]) } next }
           $1 ~ /_median"?$/ { n = $1; gsub(/"/, "", n); sub(/_median$/, "", n)
             for (i in c) if ($i != "") printf "\"%s@%s_median\",1,%s,%s,ms\n", n, c[i], $i, $i }' \
    "$out" >> "$csv"
}
run "$build/bench/vexalor_bench_core" --benchmark_filter='BM_Sheet'
# The start figure carries a memory counter, which the CSV output wants in a
# run of its own.
run "$build/bench/window/vexalor_bench_window" --benchmark_filter='BM_(Click|Remake|Versions|Evaluation|Preview)'
run "$build/bench/window/vexalor_bench_window" --benchmark_filter='BM_Start'
# So do the progress dialog's.
run "$build/bench/window/vexalor_bench_window" --benchmark_filter='BM_ProgressDialog'
run "$build/bench/vexalor_bench_cli" --benchmark_filter='bundle'
# A graded test for a class, and for 500 pupils: its growth with the versions.
run "$build/bench/vexalor_bench_cli" --benchmark_filter='test_'

# Side by side with TeX, on the same machine in the same minutes: the same
# sheets as LaTeX documents made by bench/tex_peer.py (one for the question
# sheets, one for the corrections), each built by one lean pdflatex pass,
# against vexalor-cli writing its two PDF files. Both timed by
# bench/run_time.py, which reads the kernel's count of wall and CPU time
# (child processes included) and peak memory. Two runs: the class set (30
# sheets of 40 questions) and one sheet with its correction.
root=$PWD
cli=$root/$build/cli/vexalor-cli
peer_line() { # COMMAND...: the medians of REPS runs as "wall cpu rss"
  local out
  out=$(python3 "$root/bench/run_time.py" "$reps" "$@") || return 1
  awk '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
         print v["wall_ms"], v["cpu_ms"], v["rss_mb"] }' <<< "$out"
}
declare -A fig
peer_side() { # KEY MARKUP_ARGS...
  local key=$1; shift
  local sheets=()
  for a in "$@"; do [ "$a" = --bundle ] || sheets+=("$a"); done
  "$cli" sheet puiss1 ${sheets[@]+"${sheets[@]}"} --format json > "$work/$key.json"
  for side in question correction; do
    python3 bench/tex_peer.py "$side" < "$work/$key.json" > "$work/${key}_$side.tex"
  done
  local both
  if ! both=$(cd "$work" && python3 "$root/bench/run_time.py" --side-by-side "$reps" \
      "$cli sheet puiss1 $* --format pdf --out $work/out_$key" \
      "pdflatex -interaction=batchmode -halt-on-error ${key}_question.tex && pdflatex -interaction=batchmode -halt-on-error ${key}_correction.tex"); then
    echo "bench.sh: the run beside the TeX peer ($key) failed; pdflatex's logs:" >&2
    tail -n 20 "$work/${key}_question.log" "$work/${key}_correction.log" >&2 || true
    failures=$((failures + 1))
    return
  fi
  local lines=()
  mapfile -t lines < <(awk '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
                              print v["wall_ms"], v["cpu_ms"], v["rss_mb"] }' <<< "$both")
  fig[${key}_ours]=${lines[0]}
  fig[${key}_tex]=${lines[1]}
}
mkdir -p "$work/out_class" "$work/out_one"
if command -v pdflatex > /dev/null; then
  peer_side class --questions 40 --count 30 --bundle
  peer_side one
fi
# 500 versions of the graded test (its tests, corrections and grid): wall
# time and peak memory, as the kernel counts them.
mkdir -p "$work/out_500"
if ! fig[test500_run]=$(peer_line "$cli" test --section puiss1:2:4:1 --section regles:2:4:1.5 \
    --section p10nb:2:4:1 --section decomp:2:4:1.5 --count 500 --format pdf --out "$work/out_500"); then
  echo "bench.sh: vexalor-cli failed on 500 versions of a test" >&2
  failures=$((failures + 1))
fi

# Peak memory of 500 versions of a large test, eight sections of 40
# questions, in every format: each is written as a stream, version by
# version, so that it stays flat whatever the count.
formats=(pdf odt rtf json moodle gift)
large=()
for section in puiss1:1 puiss2:2 regles:3 decomp:2 p10nb:1 nbp10:3 puiss1:3 regles:1; do
  large+=(--section "$section:40:1")
done
memory_reps=${BENCH_MEMORY_REPETITIONS:-1}
for format in "${formats[@]}"; do
  out=()
  if [ "$format" != json ]; then # json goes to standard output
    mkdir -p "$work/out_large"
    out=(--out "$work/out_large")
  fi
  # The quiz of Moodle XML is larger than a Moodle upload: its warning is
  # expected, and kept out of the report.
  if line=$(python3 "$root/bench/run_time.py" "$memory_reps" "$cli" test "${large[@]}" \
      --count 500 --format "$format" "${out[@]}" 2> "$work/large_err.txt"); then
    fig[large_$format]=$(awk '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
                                print v["wall_ms"], v["cpu_ms"], v["rss_mb"] }' <<< "$line")
  else
    echo "bench.sh: vexalor-cli failed on 500 versions of a large test as $format:" >&2
    tail -n 20 "$work/large_err.txt" >&2
    failures=$((failures + 1))
  fi
  rm -rf "$work/out_large"
done

# The questions flash countdown on a busy two-core machine: ten questions at
# 5 s, two threads of its own spinning on the same two cores
# (BENCH_FLASH_CPUS, the first two by default), about 50 s. Each question's
# time on the board against the setting, and none skipped.
flash_cpus=${BENCH_FLASH_CPUS:-0,1}
pin=()
command -v taskset > /dev/null && pin=(taskset -c "$flash_cpus")
flash_status=0
"${pin[@]}" "$build/bench/vexalor_bench_flash" > "$work/flash.txt" 2> "$work/flash_err.txt" || flash_status=$?
if line=$(grep '^worst_error_ms=' "$work/flash.txt"); then
  fig[flash]=$(awk '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
                      print v["worst_error_ms"], v["skipped"] + v["repeated"] }' <<< "$line")
fi
if [ "$flash_status" -ne 0 ]; then
  echo "bench.sh: vexalor_bench_flash failed with status $flash_status:" >&2
  cat "$work/flash.txt" >&2
  tail -n 20 "$work/flash_err.txt" >&2
  failures=$((failures + 1))
fi

# Every figure, measured or not, in a fixed order: key, label, goal, unit.
table=$(awk -F, '
  function ms(v, unit) { return unit == "us" ? v / 1000 : unit == "ns" ? v / 1e6 : unit == "s" ? v * 1000 : v }
  BEGIN {
    n = 0
    split("puiss1 puiss2 regles decomp p10nb nbp10 table9999", kinds, " ")
    for (i = 1; i <= 7; i++) { key[++n] = "sheet/" kinds[i]; label[n] = "sheet " kinds[i] " from the draw to RTF bytes"; goal[n] = 1; unit[n] = "ms" }
    for (i = 1; i <= 7; i++) {
      key[++n] = "click/" kinds[i]; label[n] = "click " kinds[i] (i < 7 ? " level 2" : "") " until both panes are shown"; goal[n] = 16; unit[n] = "ms"
      if (i == 7) continue
      for (l = 1; l <= 3; l += 2) {
        key[++n] = "click/" kinds[i] "_level" l; label[n] = "click " kinds[i] " level " l " until both panes are shown"; goal[n] = 16; unit[n] = "ms"
      }
    }
    key[++n] = "preview"; label[n] = "preview of the largest question sheet"; goal[n] = 100; unit[n] = "ms"
    key[++n] = "start"; label[n] = "program start until the window is shown"; goal[n] = 150; unit[n] = "ms"
    key[++n] = "remake"; label[n] = "a sheet made again from its code until both panes are shown"; goal[n] = 16; unit[n] = "ms"
    key[++n] = "versions"; label[n] = "window: 30 versions of 40 questions, both PDF files written"; goal[n] = 150; unit[n] = "ms"
    key[++n] = "evaluation30"; label[n] = "window: 30 versions of a test of four sections, 16 questions, the tests, corrections and grid written"; goal[n] = 1000; unit[n] = "ms"
    key[++n] = "evaluation500"; label[n] = "window: 500 versions of that test (linear: 500/30 of the goal of 30)"; goal[n] = 16667; unit[n] = "ms"
    key[++n] = "dialog_paint"; label[n] = "window: 500 versions, longest time the progress dialog goes unpainted"; goal[n] = 100; unit[n] = "ms"
    key[++n] = "dialog_cancel"; label[n] = "window: 500 versions, from Cancel until the action returns"; goal[n] = 200; unit[n] = "ms"
    key[++n] = "bundle"; label[n] = "vexalor-cli: 30 versions of 40 questions as a PDF bundle"; goal[n] = 3000; unit[n] = "ms"
    key[++n] = "test30"; label[n] = "vexalor-cli: a test of 16 questions, 30 versions, corrections and grid (PDF)"; goal[n] = 1000; unit[n] = "ms"
    # Linear growth: 500 versions in no more than 500/30 of the time of 30.
    key[++n] = "test500"; label[n] = "vexalor-cli: the same test, 500 versions (linear: 500/30 of 1 s)"; goal[n] = 16667; unit[n] = "ms"
    key[++n] = "rss"; label[n] = "resident memory when the window is shown"; goal[n] = 60; unit[n] = "MB"
  }
  {
    gsub(/"/, "", $1); name = $1; sub(/_median$/, "", name)
    t = ms($3, $5)
    if (name ~ /@/) {
      if (name ~ /^BM_ProgressDialog.*@paint_gap_ms$/)   value["dialog_paint"] = t
      else if (name ~ /^BM_ProgressDialog.*@cancel_ms$/) value["dialog_cancel"] = t
    }
    else if (name ~ /^BM_Click\//)     { k = name; sub(/^BM_Click\//, "click/", k); value[k] = t }
    else if (name ~ /^BM_Preview/)     { value["preview"] = t }
    else if (name ~ /^BM_Remake/)      { value["remake"] = t }
    else if (name ~ /^BM_Versions/)    { value["versions"] = t }
    else if (name ~ /^BM_Evaluation\/30$/)  { value["evaluation30"] = t }
    else if (name ~ /^BM_Evaluation\/500/)  { value["evaluation500"] = t }
    else if (name ~ /^BM_Start/)       { value["start"] = t; if ($NF + 0 > 0) value["rss"] = $NF + 0 }
    else if (name ~ /^BM_Cli\/bundle/) { value["bundle"] = t }
    else if (name ~ /^BM_Cli\/test_30x/)  { value["test30"] = t }
    else if (name ~ /^BM_Cli\/test_500x/) { value["test500"] = t }
    else if (name ~ /^BM_Sheet\//)     { k = name; sub(/^BM_Sheet\//, "sheet/", k); value[k] = t }
  }
  END {
    for (i = 1; i <= n; i++) {
      if (key[i] in value)
        printf "| %s | %.2f %s | < %s %s | %s |\n", label[i], value[key[i]], unit[i], goal[i], unit[i],
               (value[key[i]] < goal[i] ? "met" : "MISSED")
      else
        printf "| %s | not measured | < %s %s | not measured |\n", label[i], goal[i], unit[i]
    }
  }
' "$csv")

# The figures beside TeX and the runs timed by the kernel, as rows of the
# table: LABEL VALUE UNIT GOAL (the value must not exceed it).
row() {
  if [ -z "$2" ]; then
    printf '| %s | not measured | ≤ %s %s | not measured |\n' "$1" "$4" "$3"
  else
    awk -v l="$1" -v v="$2" -v u="$3" -v g="$4" 'BEGIN {
      printf "| %s | %.2f %s | ≤ %s %s | %s |\n", l, v, u, g, u, (v <= g ? "met" : "MISSED") }'
  fi
}
ratio() { # KEY FIELD (1 wall, 2 cpu): ours / TeX's
  [ -n "${fig[${1}_tex]:-}" ] && [ -n "${fig[${1}_ours]:-}" ] || return 0
  awk -v a="${fig[${1}_ours]}" -v b="${fig[${1}_tex]}" -v f="$2" 'BEGIN {
    split(a, x, " "); split(b, y, " "); printf "%.3f", x[f] / y[f] }'
}
field() { [ -n "${fig[$1]:-}" ] && awk -v f="$2" '{ print $f }' <<< "${fig[$1]}"; }
extra=$(
  row "class set (30 × 40 questions, sheets and corrections): wall time / pdflatex's" "$(ratio class 1)" "" 0.4
  row "class set: CPU time / pdflatex's" "$(ratio class 2)" "" 0.5
  row "one sheet and its correction as PDF: wall time / pdflatex's" "$(ratio one 1)" "" 0.1
  row "vexalor-cli: 500 versions of the test, wall time (kernel's count)" "$(field test500_run 1)" ms 3000
  row "vexalor-cli: 500 versions of the test, peak resident memory" "$(field test500_run 3)" MB 150
  row "questions flash: 10 questions at 5 s on two busy cores, worst error of a question's time" \
    "$(field flash 1)" ms 100
  row "questions flash: questions skipped or shown twice" "$(field flash 2)" "" 0
  for format in "${formats[@]}"; do
    row "vexalor-cli: 500 versions of 8 sections of 40 questions as $format, peak resident memory" \
      "$(field "large_$format" 3)" MB 200
  done
)
table+=$'\n'"$extra"
missing=$(grep -c '| not measured |$' <<< "$table" || true)
peer_detail() { # KEY LABEL
  if [ -n "${fig[${1}_tex]:-}" ] && [ -n "${fig[${1}_ours]:-}" ]; then
    awk -v l="$2" -v a="${fig[${1}_ours]}" -v b="${fig[${1}_tex]}" 'BEGIN {
      split(a, x, " "); split(b, y, " ")
      printf "%s: vexalor-cli %.0f ms wall, %.0f ms CPU; pdflatex %.0f ms wall, %.0f ms CPU.", l, x[1], x[2], y[1], y[2] }'
  else
    echo "$2: not measured (pdflatex, package texlive-latex-base, is not installed)."
  fi
}
peer="TeX peer (bench/tex_peer.py, one lean pdflatex pass per document, the question sheets and the corrections):
$(peer_detail class "Class set of 30 sheets of 40 questions")
$(peer_detail one "One sheet and its correction")"

# The graded test's time per version at 30 and at 500 versions: the start of
# the process and its fonts weigh on the 30, so the 500 should cost no more
# per version. The same for the window's "Écrire les PDF".
per_version() {
  grep -E "^\"?$1" "$csv" | awk -F, -v n="$2" '{ v = $3; u = $5; gsub(/"/, "", u)
    ms = u == "us" ? v / 1000 : u == "ns" ? v / 1e6 : u == "s" ? v * 1000 : v
    printf "%.2f", ms / n; exit }'
}
# growth LABEL NAME_OF_30 NAME_OF_500
growth() {
  local a b
  a=$(per_version "$2" 30 || true)
  b=$(per_version "$3" 500 || true)
  if [ -n "$a" ] && [ -n "$b" ]; then
    awk -v l="$1" -v a="$a" -v b="$b" 'BEGIN {
      printf "%s per version: %.2f ms at 30 versions, %.2f ms at 500 (ratio %.2f; at most 1 is linear growth).", l, a, b, b / a }'
  else
    echo "$1 per version: not measured."
  fi
}
growth=$(growth "Graded test" BM_Cli/test_30x BM_Cli/test_500x)
growth_window=$(growth "Graded test from the window" 'BM_Evaluation/30_' BM_Evaluation/500/)

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
mem=$(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
os=$(. /etc/os-release && echo "$PRETTY_NAME")
qt=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || echo unknown)
report=$(cat <<MD
# Benchmark results

Medians of $reps repetitions, Release build, offscreen (no display), measured
by \`scripts/bench.sh\` on $(date -u +%Y-%m-%d) at commit $(git rev-parse --short HEAD 2>/dev/null || echo unknown).

Machine: $cpu, $(nproc) cores, $mem, $os, Qt $qt.

| figure | median | goal | |
|---|---|---|---|
$table

$peer

$growth
$growth_window
MD
)
echo "$report"
echo >&2
if [ "$failures" -ne 0 ] || [ "$missing" -ne 0 ]; then
  echo "bench.sh: $failures benchmark run(s) failed, $missing figure(s) not measured;" \
    "bench/RESULTS.md left as it was" >&2
  exit 1
fi
echo "$report" > bench/RESULTS.md
echo "written to bench/RESULTS.md" >&2
